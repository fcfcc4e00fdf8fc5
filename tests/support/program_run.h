// Runs the built program as a separate process, the way the keeper would,
// but with no terminal at all.
#pragma once

#include <filesystem>
#include <string>

namespace loomledger::testing {

struct ProgramResult {
  std::string output;
  bool exited = false;  // false when a signal or the time limit ended it
  int exitCode = -1;
};

// `input` is the program's whole standard input; it runs in `directory`.
// A run still going after 20 seconds is killed and reported unexited.
ProgramResult runProgram(const std::string& input, const std::filesystem::path& directory);

}  // namespace loomledger::testing
