# What every Linux cross build shares: Debian's cross compiler for
# LOOMLEDGER_TRIPLE, its libraries under /usr/<triple>, and, for another
# processor, qemu-user running what it builds, the tests included.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${LOOMLEDGER_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${LOOMLEDGER_TRIPLE}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${LOOMLEDGER_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The libraries come from the cross toolchain's folder, loader and C library
# alike: where Debian's own packages for that processor are installed too
# (a release's cross build needs them), qemu would otherwise find those for
# some and mix two builds of the C library, which hangs programs.
if(DEFINED LOOMLEDGER_QEMU)
  find_program(LOOMLEDGER_QEMU_PROGRAM ${LOOMLEDGER_QEMU} REQUIRED)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${LOOMLEDGER_QEMU_PROGRAM} -L /usr/${LOOMLEDGER_TRIPLE}
                                    -E LD_LIBRARY_PATH=/usr/${LOOMLEDGER_TRIPLE}/lib)
endif()
