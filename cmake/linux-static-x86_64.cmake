# Linux on x86-64, any distribution: one static program.
set(LOOMLEDGER_STATIC_ARCH x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/zig-linux-static.cmake)
