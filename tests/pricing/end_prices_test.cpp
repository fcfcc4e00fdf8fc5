/*
 * Tests the end-price arithmetic. makeEndPriceRow turns a production cost into buy and sell prices
 * by the book's two factors, weightedCost totals a recipe's ingredient costs in 32-bit wraparound,
 * and computeEndPrices fills every row of a list from one book. The cases pin exact integers:
 * products cut toward zero, wrapped to their low 32 bits, and zero where the factor is infinite or
 * NaN or the product lies beyond 64 bits. Any change in how a float product becomes an integer
 * shows up here.
 */
#include "pricing/end_prices.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace loomledger {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// Worked cases: -7 at 0.5 gives -3.5, which is cut toward zero to -3 rather than floored to -4.
TEST(MakeEndPriceRow, MultipliesAndTruncatesTowardZero) {
  const struct {
    std::int32_t cost;
    float factor;
    std::int32_t price;
  } cases[] = {
      {100, 1.0f, 100},
      {100, 1.5f, 150},
      {100, 0.9f, 89},  // 0.9f is a little below 0.9
      {100, 1.1f, 110},
      {7, 0.0f, 0},
      {7, -0.5f, -3},
      {-7, 0.5f, -3},
      {1 << 30, 3.0f, -(1 << 30)},  // low 32 bits of 3 x 2^30
      {1 << 30, 8.0f, 0},           // 2^33 has no low bits set
      {1000000000, 1e10f, 0},       // beyond 64 bits
      {0, kInf, 0},                 // not a number
      {1, kInf, 0},
      {-1, -kInf, 0},
      {0, std::numeric_limits<float>::quiet_NaN(), 0},
      {std::numeric_limits<std::int32_t>::min(), -1.0f, std::numeric_limits<std::int32_t>::min()},
      {std::numeric_limits<std::int32_t>::max(), 2.0f, -2},
      // Exact products in double that x87's 80-bit register would truncate
      // one lower or higher.
      {1000000001, 16777215.0f, -983222784},
      {751644517, 123456792.0f, 504844928},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.cost << " at " << c.factor);
    PriceBook book;
    book.buyingFactor = c.factor;
    // Only the buying factor varies, so the sell price stays at the cost and the buy conversion is
    // checked alone; INT32_MAX at 2.0 gives 2^32 - 2, whose low 32 bits read as -2.
    const EndPriceRow row = makeEndPriceRow(book, "Red Cloth", c.cost);
    EXPECT_EQ(row.name, "Red Cloth");
    EXPECT_EQ(row.productionCost, c.cost);
    EXPECT_EQ(row.buyPrice, c.price);
    EXPECT_EQ(row.sellPrice, c.cost);  // selling factor still 1.0
  }
}

// A single book carries both factors, so a price that used the wrong one would give 200 for both,
// or 50 for both.
TEST(MakeEndPriceRow, BuyingAndSellingFactorsAreIndependent) {
  PriceBook book;
  book.buyingFactor = 2.0f;
  book.sellingFactor = 0.5f;
  const EndPriceRow row = makeEndPriceRow(book, "Tan Cloth", 100);
  EXPECT_EQ(row.buyPrice, 200);
  EXPECT_EQ(row.sellPrice, 50);
}

TEST(WeightedCost, WrapsAroundPast32Bits) {
  PriceBook book;
  setCost(book, Ingredient::Hemp, 1 << 28);  // 50 x 2^28 = 12.5 x 2^30
  const ClothRecipe& sailcloth = clothCatalogue()[34];
  // 12.5 x 2^30 less 12 x 2^30, which is three whole wraps of 2^32, leaves 2^29.
  EXPECT_EQ(weightedCost(book, sailcloth), static_cast<std::int32_t>(0x20000000));
  setCost(book, Ingredient::Hemp, std::numeric_limits<std::int32_t>::max());
  setCost(book, Ingredient::BasicLabor, -1);
  // 50 x (2^31 - 1) - 30 = 25 x 2^32 - 80, so -80 once wrapped.
  EXPECT_EQ(weightedCost(book, sailcloth), -80);
  // Reset so that the -1 labour cost does not carry into the Tan Cloth check below.
  setCost(book, Ingredient::BasicLabor, 0);
  setCost(book, Ingredient::Hemp, 214748365);  // Tan Cloth's 10 of these pass 2^31
  // 10 x 214748365 = 2^31 + 2, which wraps to -2^31 + 2; Tan Cloth's labour units add nothing
  // because those costs are zero.
  EXPECT_EQ(weightedCost(book, clothCatalogue()[2]), -2147483646);
}

TEST(ComputeEndPrices, DefaultBookGivesZeroEverywhere) {
  EndPriceList list;
  computeEndPrices(PriceBook{}, list);
  for (const EndPriceRow& row : list) {
    EXPECT_EQ(row.productionCost, 0);
    EXPECT_EQ(row.buyPrice, 0);
    EXPECT_EQ(row.sellPrice, 0);
  }
}

TEST(ComputeEndPrices, HempAloneGivesPlainFineAndSailcloth) {
  PriceBook book;
  setCost(book, Ingredient::Hemp, 1);
  EndPriceList list;
  computeEndPrices(book, list);
  for (std::size_t i = 0; i < kClothCount; ++i) {
    SCOPED_TRACE(list[i].name);
    // The catalogue alternates plain and Fine rows, so even indices hold 10 units of Hemp and odd
    // ones 15, with Sailcloth at 34 holding 50; with both factors at 1 the prices equal the cost.
    const std::int32_t expected = i == 34 ? 50 : i % 2 == 0 ? 10 : 15;
    EXPECT_EQ(list[i].productionCost, expected);
    EXPECT_EQ(list[i].buyPrice, expected);
    EXPECT_EQ(list[i].sellPrice, expected);
  }
}

TEST(ComputeEndPrices, LabourGradesWeighSeparately) {
  PriceBook book;
  setCost(book, Ingredient::BasicLabor, 1);
  setCost(book, Ingredient::SkilledLabor, 10);
  setCost(book, Ingredient::ExpertLabor, 100);
  book.sellingFactor = 1.5f;
  EndPriceList list;
  computeEndPrices(book, list);
  // Weights of 1, 10 and 100 make each labour grade's count a single digit of the cost: Fine Red
  // Cloth's 5, 4 and 3 units give 345, and 345 x 1.5 = 517.5 is cut to 517.
  const struct {
    std::size_t row;
    const char* name;
    std::int32_t cost;
    std::int32_t sellPrice;  // at 1.5, cut toward zero
  } cases[] = {{0, "Red Cloth", 45, 67},
               {1, "Fine Red Cloth", 345, 517},
               {2, "Tan Cloth", 34, 51},
               {28, "Black Cloth", 555, 832},
               {34, "Sailcloth", 130, 195}};
  for (const auto& c : cases) {
    EXPECT_EQ(list[c.row].name, c.name);
    EXPECT_EQ(list[c.row].productionCost, c.cost);
    EXPECT_EQ(list[c.row].buyPrice, c.cost);
    EXPECT_EQ(list[c.row].sellPrice, c.sellPrice);
  }
}

TEST(ComputeEndPrices, RecomputesEveryRowFromTheCurrentBook) {
  PriceBook book;
  setCost(book, Ingredient::Hemp, 3);
  EndPriceList list;
  computeEndPrices(book, list);
  setCost(book, Ingredient::Hemp, 0);
  // Reusing the list filled at Hemp 3 makes sure that no row keeps a stale cost from the earlier
  // run.
  computeEndPrices(book, list);
  for (const EndPriceRow& row : list) EXPECT_EQ(row.productionCost, 0);
}

}  // namespace
}  // namespace loomledger
