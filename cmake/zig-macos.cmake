# macOS, compiled and linked with zig, which carries macOS's C headers and
# libc++ and links Mach-O programs on any system. zig must be on the PATH;
# the target processor is LOOMLEDGER_MACOS_ARCH (aarch64 or x86_64).
set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_SYSTEM_PROCESSOR ${LOOMLEDGER_MACOS_ARCH})

find_program(LOOMLEDGER_ZIG zig REQUIRED)
set(CMAKE_C_COMPILER ${CMAKE_CURRENT_LIST_DIR}/zig/cc)
set(CMAKE_CXX_COMPILER ${CMAKE_CURRENT_LIST_DIR}/zig/c++)
set(CMAKE_AR ${CMAKE_CURRENT_LIST_DIR}/zig/ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${CMAKE_CURRENT_LIST_DIR}/zig/ranlib CACHE FILEPATH "")
# LLVM's stand-in for the Mac's tool that CMake requires of any Darwin build.
find_program(CMAKE_INSTALL_NAME_TOOL
             NAMES install_name_tool llvm-install-name-tool llvm-install-name-tool-14 REQUIRED)
set(CMAKE_C_COMPILER_TARGET ${LOOMLEDGER_MACOS_ARCH}-macos)
set(CMAKE_CXX_COMPILER_TARGET ${LOOMLEDGER_MACOS_ARCH}-macos)

# zig's macOS headers lack <util.h>, which declares openpty() on a Mac:
# CI supplies the one declaration from a folder of its own.
set(CMAKE_CXX_FLAGS_INIT "-isystem ${CMAKE_CURRENT_LIST_DIR}/../.ci/macos/include")

# Nothing here runs a Mach-O program.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
