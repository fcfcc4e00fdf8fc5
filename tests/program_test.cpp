// The built program, run as its own process with no terminal.
#include <gtest/gtest.h>

#include <string>

#include "support/dialogue.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace loomledger {
namespace {

using testing::kBanner;
using testing::kMainMenu;
using testing::runProgram;
using testing::TempDir;

TEST(Program, StartsQuitsAndExitsZero) {
  TempDir dir;
  const auto run = runProgram("8\n", dir.path);
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, std::string(kBanner) + std::string(kMainMenu));
}

TEST(Program, EndOfInputExitsZero) {
  for (const char* input : {"", "garbage", "1\n3\n"}) {
    SCOPED_TRACE(input);
    TempDir dir;
    const auto run = runProgram(input, dir.path);
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0);
  }
}

// No terminal at all: there is no key to wait for, so the pauses pass.
TEST(Program, TableRunsThroughWithoutATerminal) {
  TempDir dir;
  const auto run = runProgram("5\n8\n", dir.path);
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.output.find("Sailcloth         |      0 |      0 |      0 |\n"
                            "\nPress any key to continue\n\nWhat would you like to change?\n"),
            std::string::npos);
}

TEST(Program, CostsEnteredThroughTheMenusReachTheTable) {
  TempDir dir;
  const std::string hemp = "1\n1\n2\n4\n";
  const std::string labour = "3\n1\n1\n2\n10\n3\n100\n4\n";
  const std::string selling = "4\n2\n1.5\n3\n";
  const auto run = runProgram(hemp + labour + selling + "5\n8\n", dir.path);
  EXPECT_EQ(run.exitCode, 0);
  for (const char* line : {"Red Cloth         |     65 |     65 |     97 |\n",
                           "Fine Red Cloth    |    375 |    375 |    562 |\n",
                           "Black Cloth       |    575 |    575 |    862 |\n",
                           "Sailcloth         |    230 |    230 |    345 |\n"}) {
    EXPECT_NE(run.output.find(line), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace loomledger
