// The end-price table: every cloth's production cost, buying and selling
// price, in two pages with a key press after each.
#pragma once

#include <cstddef>

#include "console/console.h"
#include "pricing/end_prices.h"
#include "pricing/price_book.h"

namespace loomledger {

inline constexpr std::size_t kPageRows = 18;
inline constexpr std::size_t kNumberWidth = 7;

// The heading line and the dash line beneath it, for a name column of
// `nameWidth` characters.
void writeEndPriceHeader(Console& console, std::size_t nameWidth);

// One row, its three numbers right-aligned in kNumberWidth characters.
void writeEndPriceLine(Console& console, const EndPriceRow& row, std::size_t nameWidth);

// Recomputes `list` from the book, then shows it page by page.
void showEndPrices(Console& console, const PriceBook& book, EndPriceList& list);

}  // namespace loomledger
