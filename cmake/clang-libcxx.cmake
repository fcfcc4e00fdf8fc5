# clang with LLVM's libc++, the C++ library macOS ships: the program may
# rely on nothing that libstdc++ does beyond what the standard promises.
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_FLAGS_INIT -stdlib=libc++)
set(CMAKE_EXE_LINKER_FLAGS_INIT -stdlib=libc++)
