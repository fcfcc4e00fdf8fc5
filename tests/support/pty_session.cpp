#include "support/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
// openpty() is declared in <pty.h> on Linux and in <util.h> on macOS and BSD.
#if __has_include(<pty.h>)
#include <pty.h>
#else
#include <util.h>
#endif
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <utility>

#include "support/program_command.h"
#include "support/read_until.h"

namespace loomledger::testing {

namespace {

[[noreturn]] void execProgram(int slave, int output, const std::filesystem::path& directory,
                              const PtyStart& start) {
  ::setpgid(0, 0);
  // Taking the foreground from the shell's group: this group is not in the
  // foreground yet, so the terminal would stop it for asking.
  ::signal(SIGTTOU, SIG_IGN);
  ::tcsetpgrp(slave, ::getpid());
  ::signal(SIGTTOU, SIG_DFL);
  for (const int signal : start.ignoredSignals) ::signal(signal, SIG_IGN);
  const int input = start.inputFile.empty() ? slave : ::open(start.inputFile.c_str(), O_RDONLY);
  ::dup2(input, STDIN_FILENO);
  ::dup2(output >= 0 ? output : slave, STDOUT_FILENO);
  if (output >= 0) ::close(output);
  if (!start.errorFile.empty()) {
    ::dup2(::open(start.errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDERR_FILENO);
  }
  if (::chdir(directory.c_str()) == 0) execBuiltProgram();
  ::_exit(127);
}

// The shell's one word to the test; the test notices if it went missing.
void report(int fd, const void* data, std::size_t size) {
  const ssize_t written = ::write(fd, data, size);
  (void)written;
}

// What an interactive shell does for one job: lead the terminal's session,
// start the program in a process group of its own in the foreground, report
// its stops, and end as it ends.
[[noreturn]] void runShell(int slave, int output, const std::filesystem::path& directory,
                           const PtyStart& start, int reports) {
  ::setsid();
  if (start.ignoreHangUp) ::signal(SIGHUP, SIG_IGN);
  ::ioctl(slave, TIOCSCTTY, 0);
  const rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);  // Ctrl-\ leaves no core file behind
  const pid_t program = ::fork();
  if (program == 0) {
    ::close(reports);
    execProgram(slave, output, directory, start);
  }
  ::setpgid(program, program);
  report(reports, &program, sizeof program);
  int status = 0;
  while (true) {
    const pid_t waited = ::waitpid(program, &status, WUNTRACED);
    if (waited < 0 && errno == EINTR) continue;
    if (waited < 0 || !WIFSTOPPED(status)) break;
    report(reports, "T", 1);
  }
  if (WIFSIGNALED(status)) {
    ::signal(WTERMSIG(status), SIG_DFL);
    ::raise(WTERMSIG(status));
  }
  ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 127);
}

}  // namespace

PtySession::PtySession(const std::filesystem::path& directory, const PtyStart& start) {
  int reports[2];
  if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0 || ::pipe(reports) != 0) return;
  int output[2] = {-1, -1};
  if (start.outputToPipe && ::pipe(output) != 0) return;
  shell = ::fork();
  if (shell == 0) {
    ::close(master);
    ::close(reports[0]);
    // The test alone reads the program's output: once it stops, no one does.
    if (output[0] >= 0) ::close(output[0]);
    runShell(slave, output[1], directory, start, reports[1]);
  }
  ::close(reports[1]);
  if (output[1] >= 0) ::close(output[1]);
  outputPipe = output[0];
  stops = reports[0];
  if (::read(stops, &child, sizeof child) != sizeof child) child = -1;
}

PtySession::~PtySession() {
  if (shell > 0 && running()) {
    if (child > 0) ::kill(child, SIGKILL);
    ::kill(shell, SIGKILL);
    ::waitpid(shell, nullptr, 0);
  }
  ::close(stops);
  ::close(outputPipe);
  ::close(master);
  ::close(slave);
}

void PtySession::type(const std::string& keys) const {
  const ssize_t written = ::write(master, keys.data(), keys.size());
  (void)written;
}

std::string PtySession::readUntil(const std::string& marker) const {
  return testing::readUntil(master, marker);
}

std::string PtySession::readFor(int ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  std::string output;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd ready{master, POLLIN, 0};
    if (::poll(&ready, 1, 10) <= 0) continue;
    char buffer[256];
    const ssize_t got = ::read(master, buffer, sizeof buffer);
    if (got <= 0) break;
    output.append(buffer, static_cast<std::size_t>(got));
  }
  return output;
}

bool PtySession::running() const {
  siginfo_t info{};
  // WNOWAIT leaves the exit status for waitForExit.
  ::waitid(P_PID, static_cast<id_t>(shell), &info, WEXITED | WNOHANG | WNOWAIT);
  return info.si_pid == 0;
}

int PtySession::waitForExit() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (::wait4(shell, &status, WNOHANG, &usage) == shell) {
      shell = -1;
      return status;
    }
    readFor(10);  // keep the terminal's buffer from filling up
  }
  return -1;
}

bool PtySession::waitForStop() {
  pollfd ready{stops, POLLIN, 0};
  char stop = 0;
  return ::poll(&ready, 1, kPatienceMs) == 1 && ::read(stops, &stop, 1) == 1;
}

bool PtySession::hangUp(HangUp how) {
  if (how == HangUp::Close) {
    ::close(std::exchange(master, -1));
    return true;
  }
#ifdef TIOCVHANGUP
  return ::ioctl(slave, TIOCVHANGUP) == 0;
#else
  return false;
#endif
}

termios PtySession::terminalModes() const {
  termios modes{};
  ::tcgetattr(slave, &modes);
  return modes;
}

}  // namespace loomledger::testing
