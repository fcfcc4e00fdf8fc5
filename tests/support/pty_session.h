// The built program on a real pseudo-terminal, driven key by key the way the
// keeper's keyboard would, and started the way an interactive shell starts
// a job: the shell leads the terminal's session and stays alive, and the
// program runs in a foreground process group of its own, so that Ctrl-Z
// stops it as it would the keeper's.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <termios.h>

#include <filesystem>
#include <string>
#include <vector>

namespace loomledger::testing {

// What the program writes that the tests wait for.
inline constexpr char kMenuEnd[] = "8) Quit the Loomledger";
inline constexpr char kPause[] = "Press any key to continue";
// Long enough for the program to have written anything it was going to.
inline constexpr int kSilenceMs = 300;

// The raw waitpid status of a program that exited with status 0.
inline bool exitedCleanly(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

// How the program is started, where not as from an interactive shell.
struct PtyStart {
  std::filesystem::path inputFile;  // standard input, in place of the terminal
  std::filesystem::path errorFile;  // standard error, in place of the test's own
  bool outputToPipe = false;        // standard output a pipe, in place of the terminal
  bool ignoreHangUp = false;        // SIGHUP ignored, the program's and its shell's,
                                    // as under nohup or a wrapper that catches it
  std::vector<int> ignoredSignals;  // the program's only, as a shell's trap '' INT
};

// How the keeper's terminal goes away under the program: its other end
// closed, as when a terminal window is shut or an SSH connection drops, or
// the terminal revoked, which cuts every open file of it off from the device
// and leaves the device itself.
enum class HangUp { Close, Revoke };

struct PtySession {
  // Starts the program with the terminal as its controlling terminal, its
  // standard input and its output, except where `start` says otherwise.
  explicit PtySession(const std::filesystem::path& directory, const PtyStart& start = {});
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  void type(const std::string& keys) const;

  // Output up to and including `marker`; what was read so far if it did not
  // come within a few seconds.
  [[nodiscard]] std::string readUntil(const std::string& marker) const;

  // What the program writes within `ms` milliseconds, nothing if it waits.
  std::string readFor(int ms);

  // Waits for the program's end: the raw waitpid status, or -1 when it is
  // still running after a few seconds (it is then killed). `usage` then
  // holds the resources the program and its shell used.
  int waitForExit();

  // True once the program has stopped (Ctrl-Z), as its shell sees it.
  bool waitForStop();

  [[nodiscard]] bool running() const;

  [[nodiscard]] termios terminalModes() const;

  // Takes the terminal away as `how` says; false where the system refuses
  // (a revoke needs privileges). Its modes cannot be read after either.
  bool hangUp(HangUp how);

  int master = -1;
  int slave = -1;  // kept open so the modes can be read after the program ends
  pid_t shell = -1;
  pid_t child = -1;     // the program
  int stops = -1;       // the shell writes a byte here each time the program stops
  int outputPipe = -1;  // the pipe's reading end, where `outputToPipe` asked for one
  rusage usage{};
};

}  // namespace loomledger::testing
