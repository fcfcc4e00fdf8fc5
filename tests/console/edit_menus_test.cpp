/*
 * Drives each edit menu with scripted input and compares what it writes. The tests check that the
 * default book is shown, that out-of-range choices bring the invalid message and a redrawn menu,
 * that each value item changes only its own field, that failed or missing input leaves values
 * alone, and that factors show two decimals. runMenu takes a menu function, a book and the typed
 * text and returns the output. The tables pair each menu with its full text and its return item,
 * so one loop covers them all.
 */
#include "console/edit_menus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/dialogue.h"
#include "support/string_output.h"

namespace loomledger {
namespace {

using testing::kInvalid;
using testing::runMenu;

using MenuFunction = Flow (*)(Console&, PriceBook&);

// The menus as drawn for a default PriceBook, with every cost 0 and both factors 1.00.
constexpr const char* kRawMaterialMenu =
    "\nWhat costs would you like to edit?\n"
    "1) Hemp : 0\n"
    "2) Old Man's Beard : 0\n"
    "3) Mineral Prices\n"
    "4) Return to Main Menu\n";

constexpr const char* kMineralMenu =
    "\nWhat costs would you like to edit?\n"
    "1) Lorandite : 0\n"
    "2) Leushite : 0\n"
    "3) Tellurium : 0\n"
    "4) Chalcocite : 0\n"
    "5) Serandite : 0\n"
    "6) Papagoite : 0\n"
    "7) Sincosite : 0\n"
    "8) Return to Raw Material Menu\n";

constexpr const char* kDyeMenu =
    "\nWhat costs would you like to edit?\n"
    "1) Red Dye : 0\n"
    "2) Yellow Dye : 0\n"
    "3) Blue Dye : 0\n"
    "4) Green Dye : 0\n"
    "5) Kraken's Blood : 0\n"
    "6) Return to Main Menu\n";

constexpr const char* kLaborMenu =
    "\nWhat costs would you like to edit?\n"
    "1) Basic Labor : 0\n"
    "2) Skilled Labor : 0\n"
    "3) Expert Labor : 0\n"
    "4) Return to Main Menu\n";

// Factors are shown with two decimals, costs as whole numbers.
constexpr const char* kAdjustmentMenu =
    "\nWhat adjustments would you like to edit?\n"
    "1) Buying : 1.00\n"
    "2) Selling : 1.00\n"
    "3) Return to Main Menu\n";

// One edit menu: the function that runs it, its whole text and the number of its return item,
// which is its last item.
struct MenuCase {
  const char* name;
  MenuFunction run;
  const char* text;  // with the default book
  int returnItem;
};

const MenuCase kMenus[] = {
    {"raw material", runRawMaterialMenu, kRawMaterialMenu, 4},
    {"mineral", runMineralMenu, kMineralMenu, 8},
    {"dye", runDyeMenu, kDyeMenu, 6},
    {"labour", runLaborMenu, kLaborMenu, 4},
    {"adjustment", runAdjustmentMenu, kAdjustmentMenu, 3},
};

// Choosing the return item at once leaves after a single drawing, so the output is exactly the
// menu text.
TEST(EditMenus, ShowTheDefaultBookAndReturn) {
  for (const MenuCase& menu : kMenus) {
    SCOPED_TRACE(menu.name);
    PriceBook book;
    EXPECT_EQ(runMenu(menu.run, book, std::to_string(menu.returnItem) + "\n"), menu.text);
  }
}

TEST(EditMenus, RejectNumbersOutsideTheMenu) {
  for (const MenuCase& menu : kMenus) {
    // 0 and -1 lie below the first item and returnItem + 1 lies just past the last, e.g. 5 for the
    // raw material menu.
    for (int choice : {0, -1, menu.returnItem + 1}) {
      SCOPED_TRACE(std::string(menu.name) + " " + std::to_string(choice));
      PriceBook book;
      const std::string input = std::to_string(choice) + "\n" + std::to_string(menu.returnItem);
      // An out-of-range choice writes the invalid message once and redraws the menu; the return
      // item then leaves.
      EXPECT_EQ(runMenu(menu.run, book, input),
                std::string(menu.text) + std::string(kInvalid) + menu.text);
    }
  }
}

struct ValueCase {
  MenuFunction run;
  int choice;
  const char* prompt;
  const char* line;  // the item line once the value 12 is entered
  // Costs follow Ingredient order, from Hemp at 0 to Expert Labor at 16.
  std::size_t cost;  // index into costs, or one of the factors below
};

// Beyond every cost index, so neither can be taken for a cost.
constexpr std::size_t kBuying = 100;
constexpr std::size_t kSelling = 101;

const ValueCase kValueItems[] = {
    {runRawMaterialMenu, 1, "New Hemp price: ", "1) Hemp : 12\n", 0},
    {runRawMaterialMenu, 2, "New Old Man's Beard price: ", "2) Old Man's Beard : 12\n", 1},
    {runMineralMenu, 1, "New Lorandite price: ", "1) Lorandite : 12\n", 2},
    {runMineralMenu, 2, "New Leushite price: ", "2) Leushite : 12\n", 3},
    {runMineralMenu, 3, "New Tellurium price: ", "3) Tellurium : 12\n", 4},
    {runMineralMenu, 4, "New Chalcocite price: ", "4) Chalcocite : 12\n", 5},
    {runMineralMenu, 5, "New Serandite price: ", "5) Serandite : 12\n", 6},
    {runMineralMenu, 6, "New Papagoite price: ", "6) Papagoite : 12\n", 7},
    {runMineralMenu, 7, "New Sincosite price: ", "7) Sincosite : 12\n", 8},
    {runDyeMenu, 1, "New Red Dye price: ", "1) Red Dye : 12\n", 9},
    {runDyeMenu, 2, "New Yellow Dye price: ", "2) Yellow Dye : 12\n", 10},
    {runDyeMenu, 3, "New Blue Dye price: ", "3) Blue Dye : 12\n", 11},
    {runDyeMenu, 4, "New Green Dye price: ", "4) Green Dye : 12\n", 12},
    {runDyeMenu, 5, "New Kraken's Blood price: ", "5) Kraken's Blood : 12\n", 13},
    {runLaborMenu, 1, "New Basic Labor cost: ", "1) Basic Labor : 12\n", 14},
    {runLaborMenu, 2, "New Skilled Labor cost: ", "2) Skilled Labor : 12\n", 15},
    {runLaborMenu, 3, "New Expert Labor cost: ", "3) Expert Labor : 12\n", 16},
    {runAdjustmentMenu, 1, "New Buying adjustment (in decimal format): ", "1) Buying : 12.00\n",
     kBuying},
    {runAdjustmentMenu, 2, "New Selling adjustment (in decimal format): ", "2) Selling : 12.00\n",
     kSelling},
};

// The return item of a menu function, or 0 for a function not in kMenus.
int returnItemOf(MenuFunction run) {
  for (const MenuCase& menu : kMenus) {
    if (menu.run == run) return menu.returnItem;
  }
  return 0;
}

// The end of input at a prompt ends the dialogue, the value as it was.
TEST(EditMenus, EndOfInputAtAValuePromptKeepsTheValue) {
  PriceBook before;
  before.costs.fill(3);
  before.buyingFactor = 2.0f;
  before.sellingFactor = 2.0f;
  for (const ValueCase& item : kValueItems) {
    SCOPED_TRACE(item.prompt);
    PriceBook book = before;
    // The choice, then a line of spaces with no end: no value comes before the input runs out.
    const std::string typed = std::to_string(item.choice) + "\n   ";
    Input in = textInput(typed);
    testing::StringOutput out;
    Console console{in, out.output, nullptr};
    EXPECT_EQ(item.run(console, book), Flow::InputEnded);
    // The prompt is the last thing written; no invalid message and no redrawn menu follow it.
    EXPECT_TRUE(out.text().ends_with(item.prompt)) << out.text();
    EXPECT_EQ(book.costs, before.costs);
    EXPECT_EQ(book.buyingFactor, 2.0f);
    EXPECT_EQ(book.sellingFactor, 2.0f);
  }
}

TEST(EditMenus, EachValueItemChangesOnlyItsField) {
  for (const ValueCase& item : kValueItems) {
    SCOPED_TRACE(item.prompt);
    PriceBook book;
    // Choice, the value 12, then the return item, so the menu redraws once and ends normally.
    const std::string input =
        std::to_string(item.choice) + "\n12\n" + std::to_string(returnItemOf(item.run)) + "\n";
    const std::string output = runMenu(item.run, book, input);
    // A default book with only the one field set to 12, so every other field must keep its
    // default.
    PriceBook expected;
    if (item.cost == kBuying) {
      expected.buyingFactor = 12.0f;
    } else if (item.cost == kSelling) {
      expected.sellingFactor = 12.0f;
    } else {
      expected.costs[item.cost] = 12;
    }
    EXPECT_EQ(book.costs, expected.costs);
    EXPECT_EQ(book.buyingFactor, expected.buyingFactor);
    EXPECT_EQ(book.sellingFactor, expected.sellingFactor);
    const std::size_t prompt = output.find(item.prompt);
    ASSERT_NE(prompt, std::string::npos);
    // The character right after the prompt is the line end that opens the redrawn menu, since the
    // typed value is not echoed.
    EXPECT_EQ(output.substr(prompt + std::string(item.prompt).size(), 1), "\n");
    // Searches from the prompt on, so the first drawing, which still shows 0, is not the one
    // found.
    EXPECT_NE(output.find(item.line, prompt), std::string::npos);
  }
}

TEST(EditMenus, NegativeCostIsKeptAndShown) {
  PriceBook book;
  // -5 is kept as typed: costs are signed and no lower bound applies.
  const std::string output = runMenu(runRawMaterialMenu, book, "1\n-5\n4\n");
  EXPECT_EQ(costOf(book, Ingredient::Hemp), -5);
  EXPECT_EQ(output,
            std::string(kRawMaterialMenu) + "New Hemp price: " +
                "\nWhat costs would you like to edit?\n1) Hemp : -5\n2) Old Man's Beard : 0\n"
                "3) Mineral Prices\n4) Return to Main Menu\n");
}

TEST(EditMenus, FactorsShowTwoDecimals) {
  const struct {
    const char* typed;
    const char* shown;
  } cases[] = {{"1.25", "1.25"},  {"0.9", "0.90"},   {"1e1", "10.00"}, {".5", "0.50"},
               {"1.125", "1.13"}, {"-0.5", "-0.50"}, {"1e39", "inf"}};
  // Values are rounded to two decimals, so 1.125 shows 1.13. 1e39 is beyond float's range yet
  // accepted and shows as inf, while 1e400 is refused in the failed-read test below.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    PriceBook book;
    const std::string output =
        runMenu(runAdjustmentMenu, book, std::string("1\n") + c.typed + "\n3\n");
    EXPECT_TRUE(output.ends_with(std::string("1) Buying : ") + c.shown +
                                 "\n2) Selling : 1.00\n3) Return to Main Menu\n"))
        << output;
  }
}

// What follows the failed entry on its line is dropped with it.
TEST(EditMenus, FailedReadKeepsTheValueAndSaysSo) {
  // The invalid message follows the prompt directly, and the redrawn menu still shows the old
  // value 7.
  const std::string hempKept = "New Hemp price: " + std::string(kInvalid) +
                               "\nWhat costs would you like to edit?\n1) Hemp : 7\n";
  // Only the tail of the buying prompt, which is enough to place the message.
  const std::string buyingKept = "(in decimal format): " + std::string(kInvalid) +
                                 "\nWhat adjustments would you like to edit?\n1) Buying : 2.00\n";
  const struct {
    MenuFunction run;
    const char* back;         // the menu's return item
    const std::string& kept;  // the prompt, the message, the menu with the value as it was
    std::vector<const char*> typed;
  } menus[] = {
      {runRawMaterialMenu, "4", hempKept, {"abc", "-", "+", "99999999999", "-2147483649", "."}},
      {runAdjustmentMenu, "3", buyingKept, {"abc", "-", "1e", "1e+", ".", "1e400"}},
  };
  // Rejected entries: letters, a lone sign, a cost beyond signed 32 bits (-2147483649 is one below
  // the minimum), a lone point, an incomplete exponent and 1e400.
  for (const auto& menu : menus) {
    for (const char* typed : menu.typed) {
      SCOPED_TRACE(typed);
      PriceBook book;
      setCost(book, Ingredient::Hemp, 7);
      book.buyingFactor = 2.0f;
      const std::string output =
          runMenu(menu.run, book, std::string("1\n") + typed + " 3\n" + menu.back + "\n");
      EXPECT_EQ(costOf(book, Ingredient::Hemp), 7);
      EXPECT_EQ(book.buyingFactor, 2.0f);
      EXPECT_NE(output.find(menu.kept), std::string::npos) << output;
    }
  }
}

// 9 lies past the mineral menu's 8 items. Its return item 8 goes back to the raw material menu,
// not the main menu, and 4 then leaves.
TEST(EditMenus, MineralMenuReturnsToTheRawMaterialMenu) {
  PriceBook book;
  EXPECT_EQ(runMenu(runRawMaterialMenu, book, "3\n9\n8\n4\n"),
            std::string(kRawMaterialMenu) + kMineralMenu + std::string(kInvalid) + kMineralMenu +
                kRawMaterialMenu);
}

// From the main menu, 1 opens the raw material menu, which takes the 2 from the same line and
// prompts for Old Man's Beard.
TEST(EditMenus, ChoicesOnOneLineAreTakenInTurn) {
  const std::string output = testing::runDialogue("1 2\n");
  EXPECT_TRUE(output.ends_with(std::string(kRawMaterialMenu) + "New Old Man's Beard price: "));
}

}  // namespace
}  // namespace loomledger
