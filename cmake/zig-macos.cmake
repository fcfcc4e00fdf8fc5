# macOS, compiled and linked with zig, which carries macOS's C headers and
# libc++ and links Mach-O programs on any system. The target processor is
# LOOMLEDGER_MACOS_ARCH (aarch64 or x86_64).
set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_SYSTEM_PROCESSOR ${LOOMLEDGER_MACOS_ARCH})
set(LOOMLEDGER_ZIG_TARGET ${LOOMLEDGER_MACOS_ARCH}-macos)
include(${CMAKE_CURRENT_LIST_DIR}/zig-tools.cmake)
# LLVM's stand-in for the Mac's tool that CMake requires of any Darwin build.
find_program(CMAKE_INSTALL_NAME_TOOL
             NAMES install_name_tool llvm-install-name-tool llvm-install-name-tool-14 REQUIRED)

# zig's macOS headers lack <util.h>, which declares openpty() on a Mac:
# CI supplies the one declaration from a folder of its own.
set(CMAKE_CXX_FLAGS_INIT "-isystem ${CMAKE_CURRENT_LIST_DIR}/../.ci/zig/include")

# Nothing here runs a Mach-O program.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
