// The built program with its standard input and output on pipes and no
// terminal at all, driven as another program drives it: each line is sent
// only once what should come before it has been read.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace loomledger::testing {

// How the program is started, where not with a default SIGPIPE and the
// test's own standard error.
struct PipeStart {
  std::filesystem::path errorFile;  // standard error, in place of the test's own
  bool ignoreBrokenPipe = false;    // SIGPIPE ignored, as some shells start a program
};

struct PipeSession {
  explicit PipeSession(const std::filesystem::path& directory, const PipeStart& start = {});
  ~PipeSession();
  PipeSession(const PipeSession&) = delete;
  PipeSession& operator=(const PipeSession&) = delete;

  void type(const std::string& keys) const;

  // Output up to and including `marker`; what was read so far if it did not
  // come within a few seconds.
  [[nodiscard]] std::string readUntil(const std::string& marker) const;

  // Closes the program's input and waits for its end: the raw waitpid
  // status, or -1 when it is still running after a few seconds (it is then
  // killed).
  int waitForExit();

  int input = -1;   // the program's standard input
  int output = -1;  // its standard output
  pid_t child = -1;
};

}  // namespace loomledger::testing
