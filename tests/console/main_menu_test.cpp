#include "console/main_menu.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "storage/price_file.h"
#include "support/dialogue.h"
#include "support/string_output.h"
#include "support/temp_dir.h"

namespace loomledger {
namespace {

using testing::kBanner;
using testing::kInvalid;
using testing::kMainMenu;
using testing::runDialogue;

std::string startUp() { return std::string(kBanner) + std::string(kMainMenu); }

// Exactly the banner, its blank line, and the nine lines of the menu.
TEST(MainMenu, StartUpShowsBannerThenMenu) {
  EXPECT_EQ(runDialogue("8\n"),
            "Welcome to the Loomledger, the weavery's price book.\n"
            "Made for the keeper of the weavery.\n"
            "\n" +
                std::string(kMainMenu));
}

TEST(MainMenu, QuitEndsAtOnceIgnoringTheRest) {
  EXPECT_EQ(runDialogue("8\n5\n"), startUp());
  EXPECT_EQ(runDialogue("1\n1\n12\n4\n8\n1\n"),
            startUp() +
                "\nWhat costs would you like to edit?\n1) Hemp : 0\n2) Old Man's Beard : 0\n"
                "3) Mineral Prices\n4) Return to Main Menu\nNew Hemp price: "
                "\nWhat costs would you like to edit?\n1) Hemp : 12\n2) Old Man's Beard : 0\n"
                "3) Mineral Prices\n4) Return to Main Menu\n" +
                std::string(kMainMenu));
}

TEST(MainMenu, NumbersOutsideTheMenuAreRejected) {
  for (const char* choice : {"0", "9", "-1", "2147483647", "-2147483648"}) {
    SCOPED_TRACE(choice);
    EXPECT_EQ(runDialogue(std::string(choice) + "\n8\n"),
              startUp() + std::string(kInvalid) + std::string(kMainMenu));
  }
}

// A failed read drops the rest of its line, so "abc 5" shows no table, however
// long the line and however it arrives.
TEST(MainMenu, EntriesThatAreNotNumbersAreRejectedWithTheirLine) {
  const std::string letters(10'000, 'x');
  const std::string digits(10'000, '9');
  const std::string lines[] = {"abc 5", "abc def", "-",      "+ 5",          "99999999999",
                               ". 5",   "x",       "\xff 5", letters + " 5", digits + " 5"};
  for (const std::string& line : lines) {
    for (const auto& arrival : testing::kArrivals) {
      SCOPED_TRACE(line.substr(0, 20) + ", " + arrival.name);
      EXPECT_EQ(runDialogue(line + "\n8\n", arrival),
                startUp() + std::string(kInvalid) + std::string(kMainMenu));
    }
  }
}

TEST(MainMenu, ANumberStopsBeforeWhatCannotContinueIt) {
  // "0x12" reads 0 (invalid), then "x12" is a failed read of its own.
  const std::string again = std::string(kInvalid) + std::string(kMainMenu);
  EXPECT_EQ(runDialogue("0x12\n8\n"), startUp() + again + again);
}

TEST(MainMenu, EndOfInputEndsSilently) {
  const std::string rawMenu =
      "\nWhat costs would you like to edit?\n1) Hemp : 0\n2) Old Man's Beard : 0\n"
      "3) Mineral Prices\n4) Return to Main Menu\n";
  const struct {
    const char* input;
    std::string output;
  } cases[] = {
      {"", startUp()},
      {"\n\n  ", startUp()},
      {"9\n", startUp() + std::string(kInvalid) + std::string(kMainMenu)},
      {"abc", startUp() + std::string(kInvalid) + std::string(kMainMenu)},
      {"1\n", startUp() + rawMenu},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(runDialogue(c.input), c.output);
  }
}

TEST(MainMenu, SubMenusReturnToTheMainMenu) {
  for (const char* path : {"1\n4\n", "2\n6\n", "3\n4\n", "4\n3\n", "1\n3\n8\n4\n"}) {
    SCOPED_TRACE(path);
    const std::string output = runDialogue(std::string(path) + "8\n");
    EXPECT_TRUE(output.ends_with(std::string("Return to Main Menu\n") + std::string(kMainMenu)));
  }
}

int gPausesWithLostOutput = 0;

// Once nothing reaches the keeper, a pause would wait for a key the keeper has
// no reason to press, and any choice still typed is not the keeper's answer.
TEST(MainMenu, ActsOnNothingOnceTheOutputIsLost) {
  Input in = textInput("5\n5\n8\n");
  testing::FailingOutput lost;
  Console console{in, lost.output, [] { ++gPausesWithLostOutput; }};
  const testing::TempDir dir;
  runLoomledger(console, dir.path / kPriceFileName);
  EXPECT_TRUE(outputLost(console));
  EXPECT_EQ(gPausesWithLostOutput, 0);
  EXPECT_EQ(in.pending.size(), 6u) << "no choice was read";
  EXPECT_EQ(lost.failedWrites, 1);
}

// All the typing is there at once, so the dialogue never waits, and without
// a keyboard the pauses do not either: nothing is written until the buffer
// is full. The failure then found is the end, as any other: no choice typed
// after it is acted on.
TEST(MainMenu, ActsOnNothingAfterAFullBufferFailedToGoOut) {
  std::string typed;
  for (int i = 0; i < 10; ++i) typed += "5\n";
  typed += "6\n8\n";
  Input in = textInput(typed);
  testing::FailingOutput out(5000, ENOSPC, 4096);
  Console console{in, out.output, [] { ++gPausesWithLostOutput; }, [] { return false; }};
  const testing::TempDir dir;
  runLoomledger(console, dir.path / kPriceFileName);
  EXPECT_EQ(out.output.error, ENOSPC);
  EXPECT_EQ(out.taken, 5000u);
  EXPECT_FALSE(std::filesystem::exists(dir.path / kPriceFileName));
  EXPECT_NE(in.pending.find("6\n8\n"), std::string_view::npos) << "a choice read after the loss";
}

// Once a write has failed the output is lost for good, wherever in the
// dialogue that came: in the banner, in a table's rows (short pieces, which
// go straight into the buffer), at a pause, before the save. The system sees
// that one failed write and nothing after it, and the save is not made.
TEST(MainMenu, WritesNothingAfterAWriteFailed) {
  // Where the system stops taking bytes. The dialogue below writes 288 bytes
  // before the first table, 1,255 up to its first pause, 2,375 up to the
  // second table and 4,462 before the save.
  constexpr std::size_t kRooms[] = {0, 100, 288, 700, 1255, 2300, 3000, 4461};
  const struct {
    const char* name;
    bool (*keyboardPresent)();
  } keyboards[] = {
      {"pausing at a keyboard", [] { return true; }},
      {"without a keyboard", [] { return false; }},
  };
  for (const std::size_t room : kRooms) {
    for (const auto& keyboard : keyboards) {
      SCOPED_TRACE(std::to_string(room) + " bytes taken, " + keyboard.name);
      Input in = textInput("5\n5\n6\n8\n");
      testing::FailingOutput out(room, EIO, 64);
      Console console{in, out.output, [] {}, keyboard.keyboardPresent};
      const testing::TempDir dir;
      runLoomledger(console, dir.path / kPriceFileName);
      EXPECT_EQ(out.taken, room);
      EXPECT_EQ(out.failedWrites, 1);
      EXPECT_EQ(out.output.error, EIO);
      EXPECT_FALSE(std::filesystem::exists(dir.path / kPriceFileName));
    }
  }
}

}  // namespace
}  // namespace loomledger
