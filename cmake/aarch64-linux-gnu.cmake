# 64-bit ARM (a Raspberry Pi's Debian, say), run here under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(LOOMLEDGER_TRIPLE aarch64-linux-gnu)
set(LOOMLEDGER_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
