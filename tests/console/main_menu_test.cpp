#include "console/main_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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

// A failed read drops the rest of its line, so "abc 5" shows no table.
TEST(MainMenu, EntriesThatAreNotNumbersAreRejectedWithTheirLine) {
  for (const char* line : {"abc 5", "-", "+ 5", "99999999999", ". 5", "x"}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(runDialogue(std::string(line) + "\n8\n"),
              startUp() + std::string(kInvalid) + std::string(kMainMenu));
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
  testing::LostOutput lost;
  Console console{in, lost.output, [] { ++gPausesWithLostOutput; }};
  const testing::TempDir dir;
  runLoomledger(console, dir.path / kPriceFileName);
  EXPECT_TRUE(outputLost(console));
  EXPECT_EQ(gPausesWithLostOutput, 0);
  EXPECT_EQ(in.pending.size(), 6u) << "no choice was read";
}

// A system that takes the first 5,000 bytes written and no more, as a disk
// that fills up.
std::ptrdiff_t fillUpAfter5000(void* sink, const char* /*data*/, std::size_t size) {
  auto& taken = *static_cast<std::size_t*>(sink);
  if (taken == 5000) {
    errno = ENOSPC;
    return -1;
  }
  const std::size_t took = std::min(size, 5000 - taken);
  taken += took;
  return static_cast<std::ptrdiff_t>(took);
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
  std::size_t taken = 0;
  std::array<char, 4096> buffer{};
  Output out{fillUpAfter5000, &taken, buffer};
  Console console{in, out, [] { ++gPausesWithLostOutput; }, [] { return false; }};
  const testing::TempDir dir;
  runLoomledger(console, dir.path / kPriceFileName);
  EXPECT_EQ(out.error, ENOSPC);
  EXPECT_EQ(taken, 5000u);
  EXPECT_FALSE(std::filesystem::exists(dir.path / kPriceFileName));
  EXPECT_NE(in.pending.find("6\n8\n"), std::string_view::npos) << "a choice read after the loss";
}

}  // namespace
}  // namespace loomledger
