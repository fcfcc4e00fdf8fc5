/*
 * Starts the built program as a child process in its own session, with standard input and output
 * on pipes and the working folder set to `directory`, then lets a test write keys and read output.
 * The destructor kills and reaps any child not already reaped by waitForExit, which clears `child`
 * so that nothing is killed twice.
 */
#include "support/pipe_session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>

#include "support/program_command.h"
#include "support/read_until.h"

namespace loomledger::testing {

PipeSession::PipeSession(const std::filesystem::path& directory, const PipeStart& start) {
  int toProgram[2];
  int fromProgram[2];
  // When a pipe cannot be made, the session stays unstarted: `child`, `input` and `output` keep
  // -1.
  if (::pipe(toProgram) != 0 || ::pipe(fromProgram) != 0) return;
  child = ::fork();
  if (child == 0) {
    ::setsid();  // away from any controlling terminal
    ::dup2(toProgram[0], STDIN_FILENO);
    ::dup2(fromProgram[1], STDOUT_FILENO);
    ::close(toProgram[0]);
    ::close(toProgram[1]);
    ::close(fromProgram[0]);
    ::close(fromProgram[1]);
    if (!start.errorFile.empty()) {
      ::dup2(::open(start.errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDERR_FILENO);
    }
    ::signal(SIGPIPE, start.ignoreBrokenPipe ? SIG_IGN : SIG_DFL);
    // Exit status 127 means the folder change or the exec failed.
    if (::chdir(directory.c_str()) == 0) execBuiltProgram();
    ::_exit(127);
  }
  ::close(toProgram[0]);
  ::close(fromProgram[1]);
  // The parent closes the child's ends first, so closing `input` gives the program end of input.
  input = toProgram[1];
  output = fromProgram[0];
}

PipeSession::~PipeSession() {
  if (child > 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
  if (input >= 0) ::close(input);
  ::close(output);
}

void PipeSession::type(const std::string& keys) const {
  const ssize_t written = ::write(input, keys.data(), keys.size());
  (void)written;
}

std::string PipeSession::readUntil(const std::string& marker) const {
  return testing::readUntil(output, marker);
}

int PipeSession::waitForExit() {
  ::close(input);
  input = -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (::waitpid(child, &status, WNOHANG) == child) {
      child = -1;
      return status;
    }
    // Whatever it still writes, lest a full pipe hold it up.
    pollfd ready{output, POLLIN, 0};
    char buffer[4096];
    // A read of zero or less means the pipe is at its end, where poll returns at once, so a 10 ms
    // sleep keeps this from spinning.
    if (::poll(&ready, 1, 10) > 0 && ::read(output, buffer, sizeof buffer) <= 0) ::usleep(10'000);
  }
  return -1;
}

}  // namespace loomledger::testing
