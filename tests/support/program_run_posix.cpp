/*
 * Runs the built program as a child process on POSIX systems and collects its output, errors and
 * exit status. Each public entry point leads into runWith, which makes two pipes, forks, and in
 * the child sets up descriptors, signal dispositions and the file size limit before the exec. The
 * parent polls both pipes together until both close or the time limit passes. It then kills the
 * child if needed, reaps it and fills the result.
 */
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>

#include "support/program_command.h"
#include "support/program_run.h"

namespace loomledger::testing {

namespace {

constexpr int kTimeLimitMs = 20000;

// Dispositions set to ignored survive exec, so the SIGPIPE choice made here is the one the program
// starts with; an inputFd of -1 leaves descriptor 0 closed.
[[noreturn]] void execProgram(int inputFd, int outputFd, int errorFd,
                              const std::filesystem::path& directory, const OutputTarget& target) {
  ::setsid();  // away from any controlling terminal
  if (inputFd >= 0) {
    ::dup2(inputFd, STDIN_FILENO);
  } else {
    ::close(STDIN_FILENO);
  }
  ::dup2(outputFd, STDOUT_FILENO);
  ::dup2(errorFd, STDERR_FILENO);
  ::signal(SIGPIPE, target.ignoreBrokenPipe ? SIG_IGN : SIG_DFL);
  if (target.fileSizeLimit > 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limits are equal, so the program cannot raise the soft one; with 10, writing
    // an eleventh byte to a file fails.
    const auto most = static_cast<rlim_t>(target.fileSizeLimit);
    const rlimit limit{most, most};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  if (::chdir(directory.c_str()) == 0) execBuiltProgram();
  ::_exit(127);
}

// Collects what each descriptor yields into its string until all are closed;
// false when the time limit came first.
bool readUntilClosed(std::array<pollfd, 2> sources, std::array<std::string*, 2> sinks) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeLimitMs);
  char buffer[4096];
  // open counts the descriptors not yet at end of file and starts at 2, output and errors.
  for (std::size_t open = 2; open > 0;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // A poll timeout or error means the limit came first.
    if (left.count() <= 0 || ::poll(sources.data(), 2, static_cast<int>(left.count())) <= 0) {
      return false;
    }
    for (std::size_t i = 0; i < 2; ++i) {
      // revents 0 means nothing is waiting; a hang-up also sets revents, so the read below sees
      // end of file.
      if (sources[i].fd < 0 || sources[i].revents == 0) continue;
      const ssize_t got = ::read(sources[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
      } else {
        // poll ignores entries with a negative descriptor.
        sources[i].fd = -1;  // poll skips it from now on
        --open;
      }
    }
  }
  return true;
}

ProgramResult runWith(int inputFd, const std::filesystem::path& directory, OutputTarget target) {
  int outputPipe[2];
  int errorPipe[2];
  // On a pipe failure the result keeps its defaults: unexited, exit code -1.
  if (::pipe(outputPipe) != 0 || ::pipe(errorPipe) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(outputPipe[0]);
    ::close(errorPipe[0]);
    // A test's own descriptor replaces the output pipe, so result.output stays empty.
    execProgram(inputFd, target.fd >= 0 ? target.fd : outputPipe[1], errorPipe[1], directory,
                target);
  }
  ::close(outputPipe[1]);
  ::close(errorPipe[1]);
  ProgramResult result;
  const bool finished =
      readUntilClosed({pollfd{outputPipe[0], POLLIN, 0}, {errorPipe[0], POLLIN, 0}},
                      {&result.output, &result.errors});
  ::close(outputPipe[0]);
  ::close(errorPipe[0]);
  // Killing first keeps waitpid from blocking on a program that never ends.
  if (!finished) ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Any '\r' at all counts as a line end that is not native here.
  result.nativeLineEnds = result.output.find('\r') == std::string::npos;
  result.exited = WIFEXITED(status);
  result.exitCode = result.exited ? WEXITSTATUS(status) : -1;
  // After a timeout this is SIGKILL.
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return result;
}

}  // namespace

// The default target captures output, leaves SIGPIPE at its default action and sets no size limit.
ProgramResult runProgram(const std::string& input, const std::filesystem::path& directory) {
  return runProgram(input, directory, OutputTarget{});
}

ProgramResult runProgram(const std::string& input, const std::filesystem::path& directory,
                         OutputTarget target) {
  std::FILE* inputFile = std::tmpfile();
  std::fwrite(input.data(), 1, input.size(), inputFile);
  std::fflush(inputFile);
  std::rewind(inputFile);
  // The temporary file stays open until the child has its own duplicate of the descriptor.
  ProgramResult result = runWith(::fileno(inputFile), directory, target);
  std::fclose(inputFile);
  return result;
}

// The caller keeps ownership of fd.
ProgramResult runProgramReading(int fd, const std::filesystem::path& directory) {
  return runWith(fd, directory, OutputTarget{});
}

}  // namespace loomledger::testing
