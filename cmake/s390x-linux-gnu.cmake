# IBM Z: big-endian and 64-bit, run here under qemu-user. The price file and
# every sum must come out as on a little-endian machine.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(LOOMLEDGER_TRIPLE s390x-linux-gnu)
set(LOOMLEDGER_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
