/*
 * Checks the end-price table: its header, the layout of a line with wide numbers, the two pages
 * that split the 35 items with a pause after each, and the figures for a changed book. A stub key
 * press writes "<key>" into the same output, so each pause shows where it happened. tableOutput
 * and written run the code on a console with empty input and return what it wrote.
 */
#include "console/end_price_table.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/dialogue.h"
#include "support/string_output.h"

namespace loomledger {
namespace {

// A 17-wide name column and a space, then three figure columns of 9 characters each: 46 characters
// before the line end.
constexpr std::string_view kHeader =
    "Item              |  Prod  |  Buy   |  Sell  |\n"
    "------------------+--------+--------+--------+\n";

// The stub's "<key>" and a line end follow this in the output.
constexpr std::string_view kPause = "\nPress any key to continue\n";

// The default book: every figure 0.
constexpr std::string_view kFirstPage =
    "Red Cloth         |      0 |      0 |      0 |\n"
    "Fine Red Cloth    |      0 |      0 |      0 |\n"
    "Tan Cloth         |      0 |      0 |      0 |\n"
    "Fine Tan Cloth    |      0 |      0 |      0 |\n"
    "Grey Cloth        |      0 |      0 |      0 |\n"
    "Fine Grey Cloth   |      0 |      0 |      0 |\n"
    "Yellow Cloth      |      0 |      0 |      0 |\n"
    "Fine Yellow Cloth |      0 |      0 |      0 |\n"
    "Pink Cloth        |      0 |      0 |      0 |\n"
    "Fine Pink Cloth   |      0 |      0 |      0 |\n"
    "Violet Cloth      |      0 |      0 |      0 |\n"
    "Fine Violet Cloth |      0 |      0 |      0 |\n"
    "Purple Cloth      |      0 |      0 |      0 |\n"
    "Fine Purple Cloth |      0 |      0 |      0 |\n"
    "Navy Cloth        |      0 |      0 |      0 |\n"
    "Fine Navy Cloth   |      0 |      0 |      0 |\n"
    "Blue Cloth        |      0 |      0 |      0 |\n"
    "Fine Blue Cloth   |      0 |      0 |      0 |\n";

// 17 items after the first page's 18, 35 in all.
constexpr std::string_view kSecondPage =
    "Aqua Cloth        |      0 |      0 |      0 |\n"
    "Fine Aqua Cloth   |      0 |      0 |      0 |\n"
    "Lime Cloth        |      0 |      0 |      0 |\n"
    "Fine Lime Cloth   |      0 |      0 |      0 |\n"
    "Green Cloth       |      0 |      0 |      0 |\n"
    "Fine Green Cloth  |      0 |      0 |      0 |\n"
    "Orange Cloth      |      0 |      0 |      0 |\n"
    "Fine Orange Cloth |      0 |      0 |      0 |\n"
    "White Cloth       |      0 |      0 |      0 |\n"
    "Fine White Cloth  |      0 |      0 |      0 |\n"
    "Black Cloth       |      0 |      0 |      0 |\n"
    "Fine Black Cloth  |      0 |      0 |      0 |\n"
    "Maroon Cloth      |      0 |      0 |      0 |\n"
    "Fine Maroon Cloth |      0 |      0 |      0 |\n"
    "Brown Cloth       |      0 |      0 |      0 |\n"
    "Fine Brown Cloth  |      0 |      0 |      0 |\n"
    "Sailcloth         |      0 |      0 |      0 |\n";

// Where the stub key press marks each pause in the table's output.
Output* gTableOutput = nullptr;

// Writes into the table's own output, so "<key>" lands exactly where the wait happened.
void markKeyPress() { writeOutput(*gTableOutput, "<key>"); }

std::string tableOutput(const PriceBook& book) {
  Input in = textInput("");
  testing::StringOutput out;
  // Must be set before the console is used, since markKeyPress reads it.
  gTableOutput = &out.output;
  Console console{in, out.output, &markKeyPress};
  EndPriceList list;
  showEndPrices(console, book, list);
  return out.text();
}

// What `write` writes to a console.
template <typename Write>
std::string written(Write write) {
  Input in = textInput("");
  testing::StringOutput out;
  Console console{in, out.output, nullptr};
  write(console);
  return out.text();
}

TEST(ShowEndPrices, DefaultBookInTwoPages) {
  EXPECT_EQ(tableOutput(PriceBook{}),
            std::string(kHeader) + std::string(kFirstPage) + std::string(kPause) + "<key>\n" +
                std::string(kHeader) + std::string(kSecondPage) + std::string(kPause) + "<key>\n");
}

TEST(ShowEndPrices, EveryLineIsAsWideAsTheHeader) {
  PriceBook book;
  // Seven digits still fit the column, so this book keeps every line at 46 characters.
  setCost(book, Ingredient::Hemp, 99999);  // Sailcloth: 4999950, seven digits
  std::istringstream lines(tableOutput(book));
  std::string line;
  int tableLines = 0;
  while (std::getline(lines, line)) {
    // Keeps only table lines: the pause text and blank lines have neither '|' nor '+'.
    if (line.find('|') == std::string::npos && line.find('+') == std::string::npos) continue;
    EXPECT_EQ(line.size(), 46u) << line;
    ++tableLines;
  }
  // 35 item lines plus a header and a rule on each of the two pages.
  EXPECT_EQ(tableLines, 35 + 4);
}

TEST(EndPriceLine, WideNumbersAreWrittenWholeAndPushTheLine) {
  const struct {
    EndPriceRow row;
    const char* line;
  } cases[] = {
      {{"Red Cloth", 45, -3, 1234567}, "Red Cloth         |     45 |     -3 |1234567 |\n"},
      {{"Sailcloth", -12345678, 0, 2147483647},
       "Sailcloth         |-12345678 |      0 |2147483647 |\n"},
      {{"Fine Yellow Cloth", -1234567, -999999, 12345678},
       "Fine Yellow Cloth |-1234567 |-999999 |12345678 |\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(written([&](Console& console) { writeEndPriceLine(console, c.row, 17); }), c.line);
  }
}

TEST(EndPriceHeader, FollowsTheNameColumn) {
  EXPECT_EQ(written([](Console& console) { writeEndPriceHeader(console, 17); }), kHeader);
}

TEST(ShowEndPrices, ShowsTheCurrentBookWithWideFigures) {
  PriceBook book;
  setCost(book, Ingredient::Hemp, -1000000);
  setCost(book, Ingredient::RedDye, 7);
  book.buyingFactor = 0.5f;
  const std::string output = tableOutput(book);
  // With the other costs 0, Red Cloth's -9999993 is 10 × -1000000 + 7 and Fine Red Cloth's
  // -14999986 is 15 × -1000000 + 14. Buy is half of it, from buyingFactor 0.5, and sell keeps the
  // production figure.
  EXPECT_NE(output.find("Red Cloth         |-9999993 |-4999996 |-9999993 |\n"), std::string::npos);
  EXPECT_NE(output.find("Fine Red Cloth    |-14999986 |-7499993 |-14999986 |\n"),
            std::string::npos);
  EXPECT_NE(output.find("Sailcloth         |-50000000 |-25000000 |-50000000 |\n"),
            std::string::npos);
}

TEST(ShowEndPrices, MainMenuFollowsAfterOneBlankLine) {
  int pauses = 0;
  // 5 shows the table and 8 leaves the main menu; the stub counts one pause per page.
  const std::string output = testing::runDialogue("5\n8\n", &pauses);
  EXPECT_EQ(pauses, 2);
  // After the last pause, one blank line comes before the main menu.
  EXPECT_TRUE(
      output.ends_with("Sailcloth         |      0 |      0 |      0 |\n"
                       "\nPress any key to continue\n"
                       "\n" +
                       std::string(testing::kMainMenu)));
}

}  // namespace
}  // namespace loomledger
