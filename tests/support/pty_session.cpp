#include "support/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>

namespace loomledger::testing {

namespace {

constexpr int kPatienceMs = 10000;

[[noreturn]] void execOnTerminal(int slave, const std::filesystem::path& directory,
                                 const std::filesystem::path& inputFile) {
  ::setsid();
  ::ioctl(slave, TIOCSCTTY, 0);
  const int input = inputFile.empty() ? slave : ::open(inputFile.c_str(), O_RDONLY);
  ::dup2(input, STDIN_FILENO);
  ::dup2(slave, STDOUT_FILENO);
  if (::chdir(directory.c_str()) == 0) ::execl(LOOMLEDGER_PROGRAM, LOOMLEDGER_PROGRAM, nullptr);
  ::_exit(127);
}

}  // namespace

PtySession::PtySession(const std::filesystem::path& directory,
                       const std::filesystem::path& inputFile) {
  if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return;
  child = ::fork();
  if (child == 0) {
    ::close(master);
    execOnTerminal(slave, directory, inputFile);
  }
}

PtySession::~PtySession() {
  if (child > 0 && running()) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
  ::close(master);
  ::close(slave);
}

void PtySession::type(const std::string& keys) const {
  const ssize_t written = ::write(master, keys.data(), keys.size());
  (void)written;
}

std::string PtySession::readUntil(const std::string& marker) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
  std::string output;
  while (output.find(marker) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd ready{master, POLLIN, 0};
    if (::poll(&ready, 1, 50) <= 0) continue;
    char byte = 0;
    if (::read(master, &byte, 1) != 1) break;
    output += byte;
  }
  return output;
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
  ::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT);
  return info.si_pid == 0;
}

int PtySession::waitForExit() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (::waitpid(child, &status, WNOHANG) == child) {
      child = -1;
      return status;
    }
    readFor(10);  // keep the terminal's buffer from filling up
  }
  return -1;
}

termios PtySession::terminalModes() const {
  termios modes{};
  ::tcgetattr(slave, &modes);
  return modes;
}

}  // namespace loomledger::testing
