// The built program on a real pseudo-terminal, driven key by key the way the
// keeper's keyboard would.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <filesystem>
#include <string>

namespace loomledger::testing {

struct PtySession {
  // Starts the program with the terminal as its controlling terminal and its
  // output; standard input is the terminal too, or the file `inputFile` when
  // one is named.
  explicit PtySession(const std::filesystem::path& directory,
                      const std::filesystem::path& inputFile = {});
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  void type(const std::string& keys) const;

  // Output up to and including `marker`; what was read so far if it did not
  // come within a few seconds.
  std::string readUntil(const std::string& marker);

  // What the program writes within `ms` milliseconds, nothing if it waits.
  std::string readFor(int ms);

  // Waits for the program's end: the raw waitpid status, or -1 when it is
  // still running after a few seconds (it is then killed).
  int waitForExit();

  [[nodiscard]] bool running() const;

  [[nodiscard]] termios terminalModes() const;

  int master = -1;
  int slave = -1;  // kept open so the modes can be read after the program ends
  pid_t child = -1;
};

}  // namespace loomledger::testing
