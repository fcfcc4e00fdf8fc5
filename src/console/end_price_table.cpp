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

std::string endPriceHeader(std::size_t nameWidth) {
  constexpr std::string_view kItem = "Item";
  std::string header(kItem);
  if (nameWidth > kItem.size()) header.append(nameWidth - kItem.size(), ' ');
  header += " |  Prod  |  Buy   |  Sell  |\n";
  header.append(nameWidth, '-');
  header += "-+--------+--------+--------+\n";
  return header;
}

std::string endPriceLine(const EndPriceRow& row, std::size_t nameWidth) {
  std::string line = row.name;
  if (nameWidth > line.size()) line.append(nameWidth - line.size(), ' ');
  for (std::int32_t price : {row.productionCost, row.buyPrice, row.sellPrice}) {
    line += " |";
    line += formatInteger(price, kNumberWidth);
  }
  line += " |\n";
  return line;
}

void showEndPrices(Console& console, const PriceBook& book, EndPriceList& list) {
  computeEndPrices(book, list);
  const std::size_t nameWidth = longestName(list);
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i % kPageRows == 0) writeText(console, endPriceHeader(nameWidth));
    writeText(console, endPriceLine(list[i], nameWidth));
    if ((i + 1) % kPageRows == 0 || i + 1 == list.size()) endPage(console);
  }
}

}  // namespace loomledger
