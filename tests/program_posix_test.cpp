// The built program on POSIX systems: the system's texts, and output that
// cannot be written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/dialogue.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace loomledger {
namespace {

using testing::kMainMenu;
using testing::OutputTarget;
using testing::runProgram;
using testing::TempDir;

TEST(Program, LoadingWithoutAFileSaysSoAndKeepsPrices) {
  TempDir dir;
  const auto run = runProgram("7\n8\n", dir.path);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(
      run.output.find(std::string(kMainMenu) + "File not loaded: No such file or directory.\n\n" +
                      std::string(kMainMenu)),
      std::string::npos);
}

// Every way out, the end of input and choice 8 included, and every save
// asked for after the output was lost.
constexpr const char* kRunsThatWriteSomething[] = {"8\n", "", "6\n8\n", "5\n6\n",
                                                   "1\n1\n5\n4\n6\n"};

TEST(Program, OutputThatCannotBeWrittenFailsTheRun) {
  for (const char* input : kRunsThatWriteSomething) {
    SCOPED_TRACE(input);
    TempDir dir;
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    const auto run = runProgram(input, dir.path, OutputTarget{full});
    ::close(full);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, "loomledger: cannot write the output: No space left on device\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path / "weavery.dat"));
  }
}

TEST(Program, OutputToAPipeWithoutAReaderFailsTheRun) {
  for (const char* input : kRunsThatWriteSomething) {
    SCOPED_TRACE(input);
    TempDir dir;
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    ::close(pipeFds[0]);
    const auto run = runProgram(input, dir.path, OutputTarget{pipeFds[1], true});
    ::close(pipeFds[1]);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, "loomledger: cannot write the output: Broken pipe\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path / "weavery.dat"));
  }
}

}  // namespace
}  // namespace loomledger
