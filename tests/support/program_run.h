// Runs the built program as a separate process, the way the keeper would,
// but with no terminal at all.
#pragma once

#include <filesystem>
#include <string>

namespace loomledger::testing {

struct ProgramResult {
  std::string output;   // standard output, when it was captured
  std::string errors;   // standard error
  bool exited = false;  // false when a signal or the time limit ended it
  int exitCode = -1;
};

// Where the program's standard output goes: captured into the result, or the
// open descriptor `fd` (the test keeps and closes its own copy).
struct OutputTarget {
  int fd = -1;
  bool ignoreBrokenPipe = false;  // start with SIGPIPE ignored, as some shells do
};

// `input` is the program's whole standard input; it runs in `directory`.
// A run still going after 20 seconds is killed and reported unexited.
ProgramResult runProgram(const std::string& input, const std::filesystem::path& directory,
                         OutputTarget target = {});

}  // namespace loomledger::testing
