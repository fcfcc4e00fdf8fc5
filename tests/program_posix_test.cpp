// The built program on POSIX systems: the system's texts, and output that
// cannot be written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "support/dialogue.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace loomledger {
namespace {

using testing::kBanner;
using testing::kMainMenu;
using testing::OutputTarget;
using testing::runProgram;
using testing::runProgramReading;
using testing::TempDir;

TEST(Program, LoadingWithoutAFileSaysSoAndKeepsPrices) {
  TempDir dir;
  // Hemp at 12, a failed load, then the raw material menu once more.
  const auto run = runProgram("1\n1\n12\n4\n7\n1\n4\n8\n", dir.path);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(
      run.output.find(std::string(kMainMenu) + "File not loaded: No such file or directory.\n\n" +
                      std::string(kMainMenu) + "\nWhat costs would you like to edit?\n" +
                      "1) Hemp : 12\n"),
      std::string::npos)
      << run.output;
}

// Every way out, the end of input and choice 8 included, and every save
// asked for after the output was lost.
constexpr const char* kRunsThatWriteSomething[] = {"8\n", "", "6\n8\n", "5\n6\n",
                                                   "1\n1\n5\n4\n6\n"};

// Where the output cannot be written, the program says so and fails, unless
// SIGPIPE, at its default, ends it first as it ends any filter whose reader
// went away (loomledger | head). Either way nothing is saved.
TEST(Program, OutputThatCannotBeWrittenEndsTheRun) {
  const struct {
    const char* where;
    bool toFull;  // /dev/full, else a pipe whose reader has gone
    bool ignoreBrokenPipe;
    int exitCode;  // -1 where a signal ends it
    int signal;
    const char* errors;
  } cases[] = {
      {"a full disk", true, false, 1, 0,
       "loomledger: cannot write the output: No space left on device\n"},
      {"no reader, SIGPIPE ignored", false, true, 1, 0,
       "loomledger: cannot write the output: Broken pipe\n"},
      {"no reader", false, false, -1, SIGPIPE, ""},
  };
  for (const auto& c : cases) {
    for (const char* input : kRunsThatWriteSomething) {
      SCOPED_TRACE(std::string(c.where) + ", input " + input);
      TempDir dir;
      int pipeFds[2] = {-1, -1};
      const int fd = c.toFull ? ::open("/dev/full", O_WRONLY | O_CLOEXEC)
                              : (::pipe(pipeFds) == 0 ? pipeFds[1] : -1);
      ASSERT_GE(fd, 0);
      if (pipeFds[0] >= 0) ::close(pipeFds[0]);
      const auto run = runProgram(input, dir.path, OutputTarget{fd, c.ignoreBrokenPipe});
      ::close(fd);
      EXPECT_EQ(run.exitCode, c.exitCode);
      EXPECT_EQ(run.signal, c.signal);
      EXPECT_EQ(run.errors, c.errors);
      EXPECT_FALSE(std::filesystem::exists(dir.path / "weavery.dat"));
    }
  }
}

// A read that fails ends the run as lost output does: the reason on standard
// error and a failed status, not an abort.
TEST(Program, InputThatCannotBeReadEndsTheRun) {
  TempDir dir;
  const struct {
    const char* what;
    int fd;  // -1 for standard input closed
    const char* errors;
  } cases[] = {
      {"a directory", ::open(dir.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC),
       "loomledger: cannot read the input: Is a directory\n"},
      {"closed", -1, "loomledger: cannot read the input: Bad file descriptor\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto run = runProgramReading(c.fd, dir.path);
    if (c.fd >= 0) ::close(c.fd);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, c.errors);
    EXPECT_EQ(run.output, std::string(kBanner) + std::string(kMainMenu));
  }
}

}  // namespace
}  // namespace loomledger
