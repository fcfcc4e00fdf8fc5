# A Linux program for any distribution: linked fully static with zig against
# the musl C library and libc++ it carries, it asks for no loader and no
# library. The processor is LOOMLEDGER_STATIC_ARCH (x86_64 or aarch64); one
# this machine cannot run, it runs under qemu-user, the tests included.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${LOOMLEDGER_STATIC_ARCH})
set(LOOMLEDGER_ZIG_TARGET ${LOOMLEDGER_STATIC_ARCH}-linux-musl)
include(${CMAKE_CURRENT_LIST_DIR}/zig-tools.cmake)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
if(NOT LOOMLEDGER_STATIC_ARCH STREQUAL CMAKE_HOST_SYSTEM_PROCESSOR)
  find_program(LOOMLEDGER_QEMU_PROGRAM qemu-${LOOMLEDGER_STATIC_ARCH} REQUIRED)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${LOOMLEDGER_QEMU_PROGRAM})
endif()
