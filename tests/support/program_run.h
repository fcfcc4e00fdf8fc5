// Runs the built program as a separate process, the way the keeper would,
// but with no terminal or console at all.
#pragma once

#include <filesystem>
#include <string>

namespace loomledger::testing {

struct ProgramResult {
  // Standard output, when it was captured, with the platform's line ends
  // ("\r\n" on Windows) written as "\n".
  std::string output;
  bool nativeLineEnds = true;  // every line of the output ended the platform's way
  std::string errors;          // standard error
  bool exited = false;         // false when a signal or the time limit ended it
  int exitCode = -1;
  int signal = 0;  // POSIX systems: the signal that ended it, if one did
};

// `input` is the program's whole standard input; it runs in `directory`.
// A run still going after 20 seconds is killed and reported unexited.
ProgramResult runProgram(const std::string& input, const std::filesystem::path& directory);

// POSIX systems only: standard output goes to the open descriptor `fd`
// instead of being captured (the test keeps and closes its own copy).
struct OutputTarget {
  int fd = -1;
  bool ignoreBrokenPipe = false;  // start with SIGPIPE ignored, as some shells do, else
                                  // with its default action
  // Where not 0, the most bytes a file the program writes may hold, with
  // SIGXFSZ ignored: a write beyond it fails with EFBIG.
  long fileSizeLimit = 0;
};
ProgramResult runProgram(const std::string& input, const std::filesystem::path& directory,
                         OutputTarget target);

// POSIX systems only: standard input is the open descriptor `fd` (the test
// keeps and closes its own copy), or closed where `fd` is -1.
ProgramResult runProgramReading(int fd, const std::filesystem::path& directory);

}  // namespace loomledger::testing
