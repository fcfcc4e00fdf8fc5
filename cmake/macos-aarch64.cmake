# macOS on Apple silicon, compiled and linked with zig.
set(LOOMLEDGER_MACOS_ARCH aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/zig-macos.cmake)
