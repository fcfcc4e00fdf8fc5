// The built program, run as its own process with no terminal or console.
#include <gtest/gtest.h>

#include <string>

#include "support/dialogue.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace loomledger {
namespace {

using testing::kBanner;
using testing::kMainMenu;
using testing::runDialogue;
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

// The table from the first "Item" heading to the end of its second page.
std::string tableIn(const std::string& output) {
  const std::size_t start = output.find("Item ");
  const std::size_t end = output.find("Sailcloth", start);
  return start == std::string::npos || end == std::string::npos
             ? ""
             : output.substr(start, end + 60 - start);
}

TEST(Program, PricesSavedInOneRunAreLoadedInTheNext) {
  TempDir dir;
  const std::string setPrices = "1\n1\n10\n2\n26\n3\n4\n-7\n8\n4\n2\n1\n-3\n6\n4\n1\n0.9\n3\n";
  const auto first = runProgram(setPrices + "6\n5\n8\n", dir.path);
  EXPECT_NE(first.output.find("File opened; data saved.\n\n" + std::string(kMainMenu)),
            std::string::npos);
  const auto second = runProgram("5\n7\n5\n8\n", dir.path);
  EXPECT_NE(second.output.find("File opened; saved data restored.\n\n" + std::string(kMainMenu)),
            std::string::npos);
  const std::string defaults = tableIn(second.output);
  const std::string restored = tableIn(second.output.substr(second.output.find("restored")));
  EXPECT_NE(restored, defaults);
  EXPECT_EQ(restored, tableIn(first.output));
  EXPECT_NE(restored.find("Red Cloth         |     97 |     87 |     97 |\n"), std::string::npos)
      << restored;
}

TEST(Program, WrittenOutputLeavesStandardErrorEmpty) {
  TempDir dir;
  const auto run = runProgram("5\n6\n8\n", dir.path);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.errors, "");
  EXPECT_TRUE(std::filesystem::exists(dir.path / "weavery.dat"));
}

// The whole program through pipes says, byte for byte, what the dialogue
// says when driven from strings, in the platform's own line ends.
TEST(Program, WritesWhatTheDialogueSays) {
  const std::string session =
      "1\n1\n10\n2\n-26\n3\n1\n13\n8\n4\n2\n1\n5\n3\n1\n7\n4\n4\n1\n1.25\n2\n0.9\n3\n"
      "5\nabc\n9\n6\n7\n5\n8\n";
  TempDir dir;
  const auto run = runProgram(session, dir.path);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.nativeLineEnds);
  EXPECT_EQ(run.output, runDialogue(session));
  EXPECT_EQ(run.errors, "");
}

}  // namespace
}  // namespace loomledger
