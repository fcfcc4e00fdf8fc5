# macOS on Intel, compiled and linked with zig.
set(LOOMLEDGER_MACOS_ARCH x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/zig-macos.cmake)
