/*
 * Checks that a new PriceBook starts with zero costs and factors of one, that setting one
 * ingredient's cost changes only that slot, and that each ingredient's label follows the enum
 * order.
 */
#include "pricing/price_book.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>

#include "pricing/bit_cast.h"

namespace loomledger {
namespace {

TEST(PriceBook, StartsWithZeroCostsAndUnitFactors) {
  const PriceBook book;
  for (std::int32_t cost : book.costs) EXPECT_EQ(cost, 0);
  // 0x3F800000 is the IEEE 754 single-precision bit pattern of 1.0, so both factors must be
  // exactly one.
  EXPECT_EQ(bitCast<std::uint32_t>(book.buyingFactor), 0x3F800000u);
  EXPECT_EQ(bitCast<std::uint32_t>(book.sellingFactor), 0x3F800000u);
}

TEST(PriceBook, SettingOneCostLeavesEverythingElse) {
  PriceBook book;
  book.buyingFactor = 1.5f;
  setCost(book, Ingredient::Sincosite, -5);
  EXPECT_EQ(costOf(book, Ingredient::Sincosite), -5);
  EXPECT_EQ(book.costs[8], -5);  // Sincosite is the ninth cost
  // A book with only the same two changes, so comparing whole arrays proves no other cost moved.
  PriceBook expected;
  expected.buyingFactor = 1.5f;
  expected.costs[8] = -5;
  EXPECT_EQ(book.costs, expected.costs);
  EXPECT_EQ(book.buyingFactor, 1.5f);
  EXPECT_EQ(book.sellingFactor, 1.0f);
}

TEST(Ingredient, LabelsInFileOrder) {
  const char* expected[] = {
      "Hemp",      "Old Man's Beard", "Lorandite",   "Leushite",      "Tellurium",   "Chalcocite",
      "Serandite", "Papagoite",       "Sincosite",   "Red Dye",       "Yellow Dye",  "Blue Dye",
      "Green Dye", "Kraken's Blood",  "Basic Labor", "Skilled Labor", "Expert Labor"};
  // Stops the build if labels and ingredients differ in number.
  static_assert(std::size(expected) == kIngredientCount, "a label for each ingredient");
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    // Casting the index assumes the enumerators run from zero without gaps.
    EXPECT_EQ(ingredientLabel(static_cast<Ingredient>(i)), expected[i]);
  }
}

}  // namespace
}  // namespace loomledger
