# 32-bit x86 with Debian's i686 compiler and its own defaults, x87 floating
# point included. Linked statically, its programs run on this x86-64 machine
# as they are, without a 32-bit loader installed.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(LOOMLEDGER_TRIPLE i686-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
