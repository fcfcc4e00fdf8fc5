# Linux on 64-bit ARM, any distribution: one static program, run here under
# qemu-user.
set(LOOMLEDGER_STATIC_ARCH aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/zig-linux-static.cmake)
