# What every build with zig shares: zig's clang and its archiver, through
# the wrappers beside this file, for the target LOOMLEDGER_ZIG_TARGET (a zig
# target such as aarch64-macos or x86_64-linux-musl). zig must be on the
# PATH; CI takes it from the npm registry (.ci/zig).
find_program(LOOMLEDGER_ZIG zig REQUIRED)
set(CMAKE_C_COMPILER ${CMAKE_CURRENT_LIST_DIR}/zig/cc)
set(CMAKE_CXX_COMPILER ${CMAKE_CURRENT_LIST_DIR}/zig/c++)
set(CMAKE_AR ${CMAKE_CURRENT_LIST_DIR}/zig/ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${CMAKE_CURRENT_LIST_DIR}/zig/ranlib CACHE FILEPATH "")
set(CMAKE_C_COMPILER_TARGET ${LOOMLEDGER_ZIG_TARGET})
set(CMAKE_CXX_COMPILER_TARGET ${LOOMLEDGER_ZIG_TARGET})
