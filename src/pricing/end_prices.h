// Turns the price book into each cloth's production cost, buying price and
// selling price.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "pricing/cloth_catalogue.h"
#include "pricing/price_book.h"

namespace loomledger {

struct EndPriceRow {
  std::string_view name;  // the catalogue's, which lives as long as the program
  std::int32_t productionCost = 0;
  std::int32_t buyPrice = 0;
  std::int32_t sellPrice = 0;
};

// Row i always holds cloth i of the catalogue once computed.
using EndPriceList = std::array<EndPriceRow, kClothCount>;

// Sum of cost times quantity over the recipe, wrapping around modulo 2^32 as
// the keeper's ledgers always have: an overflowing cost shows as its wrapped,
// possibly negative, value rather than failing.
std::int32_t weightedCost(const PriceBook& book, const ClothRecipe& recipe);

// Prices are the production cost times the factor, truncated toward zero, kept
// to their low 32 bits. A product with no 64-bit integer value (magnitude of
// 2^63 or more, or not a number) gives a price of 0. The row keeps `name`,
// which must outlive it.
EndPriceRow makeEndPriceRow(const PriceBook& book, std::string_view name,
                            std::int32_t productionCost);

// Overwrites every row of `list` from the current book, in catalogue order.
void computeEndPrices(const PriceBook& book, EndPriceList& list);

}  // namespace loomledger
