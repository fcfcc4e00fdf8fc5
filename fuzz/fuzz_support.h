// What the fuzz targets share: failing loudly, and a scratch directory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "console/output.h"

namespace loomledger::fuzz {

// A broken property is a finding: abort so that libFuzzer keeps the input.
inline void require(bool property, const char* what) {
  if (property) return;
  std::fprintf(stderr, "property broken: %s\n", what);
  std::abort();
}

inline std::filesystem::path& scratchDirectory() {
  static std::filesystem::path directory;
  return directory;
}

// Makes a fresh directory the working directory, so that the price file the
// target reads and writes never touches the checkout; it goes at exit.
// Corpus paths given to the fuzzer must therefore be absolute.
inline void enterScratchDirectory() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "loomledger-fuzz-XXXXXX").string();
  require(::mkdtemp(pattern.data()) != nullptr, "scratch directory created");
  scratchDirectory() = pattern;
  std::filesystem::current_path(pattern);
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(scratchDirectory(), ignored);
  });
}

// An Output whose bytes are only counted.
struct CountedOutput {
  CountedOutput() {
    output.write = [](void* sink, const char* /*data*/, std::size_t size) {
      *static_cast<std::size_t*>(sink) += size;
      return static_cast<std::ptrdiff_t>(size);
    };
    output.sink = &count;
    output.buffer = buffer;
  }
  CountedOutput(const CountedOutput&) = delete;
  CountedOutput& operator=(const CountedOutput&) = delete;

  // How many bytes were written, the buffer flushed first.
  std::size_t written() {
    flushOutput(output);
    return count;
  }

  std::size_t count = 0;
  std::array<char, 256> buffer{};
  Output output;
};

}  // namespace loomledger::fuzz
