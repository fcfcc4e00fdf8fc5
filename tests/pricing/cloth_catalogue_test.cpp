/*
 * Checks the cloth catalogue against a hand-kept recipe book. One test compares the names row by
 * row. The other recovers every quantity through pricing: for each ingredient it builds a price
 * book where only that ingredient costs 1, runs computeEndPrices, and reads each row's production
 * cost, which should then equal that recipe's units of the ingredient. Both tests pair the
 * catalogue and the recipe book by row index alone, so the book must list the cloths in catalogue
 * order and its columns in price-book ingredient order.
 */
#include "pricing/cloth_catalogue.h"

#include <gtest/gtest.h>

#include <sstream>

#include "pricing/end_prices.h"

namespace loomledger {
namespace {

// Every recipe as the keeper's recipe book lists it: units of each ingredient
// in price-book order, Hemp first and Expert Labor last.
struct RecipeRow {
  // The cloth's name, which must match the catalogue's entry at the same index.
  const char* name;
  // Whitespace-separated unit counts, one per ingredient column, which quantityIn reads from left
  // to right.
  const char* quantities;
};

// clang-format off
constexpr RecipeRow kRecipeBook[kClothCount] = {
    //                     Hmp OMB Lor Leu Tel Cha Ser Pap Sin Red Yel Blu Grn Kra Bas Ski Exp
    {"Red Cloth",         "10  0   0   0   0   0   0   0   0   1   0   0   0   0   5   4   0"},
    {"Fine Red Cloth",    "15  0   0   0   0   0   0   0   0   2   0   0   0   0   5   4   3"},
    {"Tan Cloth",         "10  0   0   0   0   0   0   0   0   0   0   0   0   0   4   3   0"},
    {"Fine Tan Cloth",    "15  0   0   0   0   0   0   0   0   0   0   0   0   0   5   5   0"},
    {"Grey Cloth",        "10  0   0   0   1   1   0   0   0   0   0   0   0   0   5   4   0"},
    {"Fine Grey Cloth",   "15  0   0   0   2   2   0   0   0   0   0   0   0   0   5   4   3"},
    {"Yellow Cloth",      "10  0   0   0   0   0   0   0   0   0   1   0   0   0   4   3   0"},
    {"Fine Yellow Cloth", "15  0   0   0   0   0   0   0   0   0   2   0   0   0   5   5   0"},
    {"Pink Cloth",        "10  0   0   0   0   0   1   0   0   1   0   0   0   0   4   3   0"},
    {"Fine Pink Cloth",   "15  0   0   0   0   0   2   0   0   2   0   0   0   0   5   5   0"},
    {"Violet Cloth",      "10  0   0   0   0   0   0   0   0   1   0   1   0   0   4   3   0"},
    {"Fine Violet Cloth", "15  0   0   0   0   0   0   0   0   2   0   2   0   0   5   5   0"},
    {"Purple Cloth",      "10  0   1   0   0   0   0   0   0   1   0   1   0   0   5   5   2"},
    {"Fine Purple Cloth", "15  0   2   0   0   0   0   0   0   2   0   2   0   0   5   5   6"},
    {"Navy Cloth",        "10  0   0   0   0   0   0   1   0   0   0   1   0   0   5   5   2"},
    {"Fine Navy Cloth",   "15  0   0   0   0   0   0   2   0   0   0   2   0   0   5   5   6"},
    {"Blue Cloth",        "10  0   0   0   0   0   0   0   0   0   0   1   0   0   5   4   0"},
    {"Fine Blue Cloth",   "15  0   0   0   0   0   0   0   0   0   0   2   0   0   5   4   3"},
    {"Aqua Cloth",        "10  0   0   0   0   0   0   0   1   0   0   1   0   0   4   3   0"},
    {"Fine Aqua Cloth",   "15  0   0   0   0   0   0   0   2   0   0   2   0   0   5   5   0"},
    {"Lime Cloth",        "10  0   0   0   1   0   0   0   0   0   0   0   1   0   4   3   0"},
    {"Fine Lime Cloth",   "15  0   0   0   2   0   0   0   0   0   0   0   2   0   5   5   0"},
    {"Green Cloth",       "10  0   0   0   0   0   0   0   0   0   0   0   1   0   5   4   0"},
    {"Fine Green Cloth",  "15  0   0   0   0   0   0   0   0   0   0   0   2   0   5   4   3"},
    {"Orange Cloth",      "10  0   0   0   0   0   0   0   0   1   1   0   0   0   4   3   0"},
    {"Fine Orange Cloth", "15  0   0   0   0   0   0   0   0   2   2   0   0   0   5   5   0"},
    {"White Cloth",       "10  0   0   0   2   0   0   0   0   0   0   0   0   0   5   4   0"},
    {"Fine White Cloth",  "15  0   0   0   3   0   0   0   0   0   0   0   0   0   5   4   3"},
    {"Black Cloth",       "10  0   0   0   0   0   0   0   0   0   0   0   0   2   5   5   5"},
    {"Fine Black Cloth",  "15  0   0   0   0   0   0   0   0   0   0   0   0   3  10  10  10"},
    {"Maroon Cloth",      "10  0   0   1   0   0   0   0   0   1   0   0   0   0   5   5   2"},
    {"Fine Maroon Cloth", "15  0   0   2   0   0   0   0   0   2   0   0   0   0   5   5   6"},
    {"Brown Cloth",       "10  1   0   0   0   0   0   0   0   0   0   0   0   0   4   3   0"},
    {"Fine Brown Cloth",  "15  1   0   0   0   0   0   0   0   0   0   0   0   0   5   5   0"},
    {"Sailcloth",         "50  0   0   0   0   0   0   0   0   0   0   0   0   0  30  10   0"},
};
// clang-format on

std::int32_t quantityIn(const RecipeRow& row, std::size_t ingredient) {
  // The string is parsed afresh on every call, so each lookup starts again from the Hemp column.
  std::istringstream quantities(row.quantities);
  std::int32_t quantity = 0;
  // Each pass overwrites quantity with the next number, so after ingredient + 1 reads it holds
  // that column's count; for Red Cloth and ingredient 15 the sixteenth read gives 4.
  for (std::size_t i = 0; i <= ingredient; ++i) quantities >> quantity;
  return quantity;
}

// A reordered or renamed catalogue entry fails here, which matters because the quantity test
// matches rows by index and would otherwise blame the wrong cloth.
TEST(ClothCatalogue, NamesInTableOrder) {
  for (std::size_t i = 0; i < kClothCount; ++i) {
    EXPECT_EQ(clothCatalogue()[i].name, kRecipeBook[i].name);
  }
}

// With one ingredient at 1 and every other cost 0, each cloth's production
// cost is the number of units of that ingredient in its recipe.
TEST(ClothCatalogue, EveryQuantityMatchesTheRecipeBook) {
  // The loop index is used both as the slot in book.costs and as the recipe column, so the two
  // orders must agree.
  for (std::size_t ingredient = 0; ingredient < kIngredientCount; ++ingredient) {
    PriceBook book;
    // Any default cost other than zero in the other slots would add to every row and break the
    // one-ingredient reading.
    book.costs[ingredient] = 1;
    EndPriceList list;
    // The whole list is computed for each ingredient, so one run checks that ingredient's column
    // for all the cloths at once.
    computeEndPrices(book, list);
    for (std::size_t row = 0; row < kClothCount; ++row) {
      // Naming both the cloth and the ingredient in the trace points a failure at a single cell of
      // the recipe table.
      SCOPED_TRACE(std::string(kRecipeBook[row].name) + " / " +
                   std::string(ingredientLabel(static_cast<Ingredient>(ingredient))));
      // For example, Sailcloth with ingredient 0 (Hemp) expects 50, the first number in its row.
      EXPECT_EQ(list[row].productionCost, quantityIn(kRecipeBook[row], ingredient));
    }
  }
}

}  // namespace
}  // namespace loomledger
