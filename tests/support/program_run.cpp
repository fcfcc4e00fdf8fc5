/*
 * Runs the built program once with a string as its whole input and captures its standard output.
 * The input goes to a temporary file first, which the child inherits as standard input. The child
 * leaves the terminal, changes directory and execs the program. The parent reads the pipe until it
 * closes or the time limit passes, kills the child on timeout, then reaps it and records how it
 * ended.
 */
#include "support/program_run.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>

namespace loomledger::testing {

namespace {

constexpr int kTimeLimitMs = 20000;

// A failed chdir or exec shows up as exit code 127.
[[noreturn]] void execProgram(int inputFd, int outputFd, const std::filesystem::path& directory) {
  ::setsid();  // away from any controlling terminal
  ::dup2(inputFd, STDIN_FILENO);
  ::dup2(outputFd, STDOUT_FILENO);
  if (::chdir(directory.c_str()) == 0) ::execl(LOOMLEDGER_PROGRAM, LOOMLEDGER_PROGRAM, nullptr);
  ::_exit(127);
}

// Collects what `fd` yields; false when the time limit came before its end.
bool readUntilClosed(int fd, std::string& output) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeLimitMs);
  char buffer[4096];
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd ready{fd, POLLIN, 0};
    // A poll timeout or error counts as the limit having come.
    if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) return false;
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    // End of file means every holder of the pipe's write end has closed it.
    if (got <= 0) return true;
    output.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace

ProgramResult runProgram(const std::string& input, const std::filesystem::path& directory) {
  std::FILE* inputFile = std::tmpfile();
  std::fwrite(input.data(), 1, input.size(), inputFile);
  std::fflush(inputFile);
  // The child shares this descriptor's file offset after fork, so the offset must be at the start
  // before forking.
  std::rewind(inputFile);
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    execProgram(::fileno(inputFile), pipeFds[1], directory);
  }
  ::close(pipeFds[1]);
  // Closing the parent's copy leaves the child's duplicated descriptor open.
  std::fclose(inputFile);
  ProgramResult result;
  const bool finished = readUntilClosed(pipeFds[0], result.output);
  ::close(pipeFds[0]);
  // Without the kill, waitpid could block on a program that never ends.
  if (!finished) ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  result.exited = WIFEXITED(status);
  // A program ended by a signal, such as the timeout's SIGKILL, gets -1.
  result.exitCode = result.exited ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace loomledger::testing
