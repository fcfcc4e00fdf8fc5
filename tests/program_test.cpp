// The built program, run as its own process with no terminal or console.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "storage/price_file.h"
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
// says when driven from strings, in the platform's own line ends, along a
// session that visits every menu, enters entries out of range and no number
// at all, shows the table, saves and loads. Each step is checked to reach
// what it is for, so that the session cannot drift into another.
TEST(Program, WritesWhatTheDialogueSays) {
  const std::string invalid(testing::kInvalid);
  const struct {
    const char* typed;
    std::string shows;  // in the output after the steps before it
  } steps[] = {
      {"1\n1\n10\n2\n-26\n", "1) Hemp : 10\n2) Old Man's Beard : -26\n"},
      {"3\n1\n13\n8\n4\n", "1) Lorandite : 13\n"},
      {"2\n1\n5\n3\n1\n7\n6\n", "1) Red Dye : 5\n2) Yellow Dye : 0\n3) Blue Dye : 1\n"},
      {"", invalid + "\nWhat costs would you like to edit?\n1) Red Dye : 5\n"},
      {"3\n3\n7\n4\n", "3) Expert Labor : 7\n"},
      {"4\n1\n1.25\n2\n0.9\n3\n", "1) Buying : 1.25\n2) Selling : 0.90\n"},
      {"5\n", "Sailcloth"},
      {"abc\n9\n", invalid + std::string(kMainMenu) + invalid + std::string(kMainMenu)},
      {"6\n", "File opened; data saved.\n"},
      {"7\n", "File opened; saved data restored.\n"},
      {"5\n8\n", "Sailcloth"},
  };
  std::string session;
  for (const auto& step : steps) session += step.typed;
  const std::string dialogue = runDialogue(session);
  std::size_t at = 0;
  for (const auto& step : steps) {
    at = dialogue.find(step.shows, at);
    ASSERT_NE(at, std::string::npos) << "no \"" << step.shows << "\" after " << step.typed;
  }
  TempDir dir;
  const auto run = runProgram(session, dir.path);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.nativeLineEnds);
  EXPECT_EQ(run.output, dialogue);
  EXPECT_EQ(run.errors, "");
}

// The program reads what a pipe or a file hands it as the dialogue reads its
// text: a script saved with CR LF line ends as the same with LF, a byte
// beyond ASCII as any other character that is not a number, never as the end
// of the input, and a line longer than the program's buffer as one line.
TEST(Program, ReadsScriptsAsTheDialogueDoes) {
  const std::string letters(10'000, 'x');
  const struct {
    const char* what;
    std::string typed;
    std::string asTheDialogueReadsIt;
  } cases[] = {
      {"CR LF line ends", "1\r\n1\r\n12\r\nabc def\r\n4\r\n4\r\n1\r\n1.5\r\n3\r\n5\r\n6\r\n8\r\n",
       "1\n1\n12\nabc def\n4\n4\n1\n1.5\n3\n5\n6\n8\n"},
      {"bytes beyond ASCII", "\xff\n\x80 5\n1\n1\n\xc3\xa9 3\n1\n\xff\n4\n8\n",
       "x\nx 5\n1\n1\nx 3\n1\nx\n4\n8\n"},
      {"a line longer than the buffer", "1\n1\n" + letters + " 3 1\n4\n8\n", "1\n1\nx 3 1\n4\n8\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const auto run = runProgram(c.typed, dir.path);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, runDialogue(c.asTheDialogueReadsIt));
    EXPECT_EQ(run.errors, "");
  }
}

// The in-process dialogues keep the price file in a folder of their own, so
// one lying in the folder the tests run in, as a keeper who tried the
// program there leaves it, changes nothing.
TEST(Program, DialoguesIgnoreAPriceFileWhereTheTestsRun) {
  const TempDir workingFolder;
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(workingFolder.path);
  std::ofstream(std::string(kPriceFileName), std::ios::binary) << std::string(76, '\x05');
  const std::string output = runDialogue("7\n8\n");
  std::filesystem::current_path(before);
  EXPECT_NE(output.find("File not loaded: "), std::string::npos) << output;
}

}  // namespace
}  // namespace loomledger
