/*
 * Writes the end-price list as a fixed-width table in pages of kPageRows rows, each page under its
 * own header and followed by a key-press pause. The name column is as wide as the longest name in
 * the freshly computed list, so the rows line up under the header.
 */
#include "console/end_price_table.h"

#include <algorithm>

#include "console/number_format.h"

namespace loomledger {

namespace {

std::size_t longestName(const EndPriceList& list) {
  std::size_t longest = 0;
  for (const EndPriceRow& row : list) longest = std::max(longest, row.name.size());
  return longest;
}

void endPage(Console& console) {
  writeText(console, "\nPress any key to continue\n");
  waitForKey(console);
  writeText(console, "\n");
}

}  // namespace

void writeEndPriceHeader(Console& console, std::size_t nameWidth) {
  constexpr std::string_view kItem = "Item";
  writeText(console, kItem);
  if (nameWidth > kItem.size()) writeRepeated(console.out, ' ', nameWidth - kItem.size());
  writeText(console, " |  Prod  |  Buy   |  Sell  |\n");
  writeRepeated(console.out, '-', nameWidth);
  writeText(console, "-+--------+--------+--------+\n");
}

void writeEndPriceLine(Console& console, const EndPriceRow& row, std::size_t nameWidth) {
  writeText(console, row.name);
  if (nameWidth > row.name.size()) writeRepeated(console.out, ' ', nameWidth - row.name.size());
  for (std::int32_t price : {row.productionCost, row.buyPrice, row.sellPrice}) {
    writeText(console, " |");
    writeInteger(console, price, kNumberWidth);
  }
  writeText(console, " |\n");
}

void showEndPrices(Console& console, const PriceBook& book, EndPriceList& list) {
  computeEndPrices(book, list);
  const std::size_t nameWidth = longestName(list);
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i % kPageRows == 0) writeEndPriceHeader(console, nameWidth);
    writeEndPriceLine(console, list[i], nameWidth);
    // A page ends after every kPageRows rows and after the last row, so 20 rows pause after the
    // 18th and the 20th, and exactly 36 rows pause only once at the end. An empty list writes
    // nothing.
    if ((i + 1) % kPageRows == 0 || i + 1 == list.size()) endPage(console);
  }
}

}  // namespace loomledger
