#include "pricing/end_prices.h"

#include <cmath>

namespace loomledger {

namespace {

std::int32_t applyFactor(std::int32_t productionCost, float factor) {
  // Rounded to a double by storing it: x87 code would otherwise keep the
  // product in an 80-bit register, and truncating that gives prices one off
  // on 32-bit x86.
  volatile double stored = static_cast<double>(productionCost) * static_cast<double>(factor);
  const double product = stored;
  constexpr double kTwoTo63 = 9223372036854775808.0;
  if (std::isnan(product) || std::fabs(product) >= kTwoTo63) return 0;
  const auto truncated = static_cast<std::int64_t>(product);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(truncated));
}

}  // namespace

std::int32_t weightedCost(const PriceBook& book, const ClothRecipe& recipe) {
  std::uint32_t sum = 0;
  for (const RecipeTerm& term : recipe.terms) {
    sum += static_cast<std::uint32_t>(costOf(book, term.ingredient)) *
           static_cast<std::uint32_t>(term.quantity);
  }
  return static_cast<std::int32_t>(sum);
}

EndPriceRow makeEndPriceRow(const PriceBook& book, std::string_view name,
                            std::int32_t productionCost) {
  return {name, productionCost, applyFactor(productionCost, book.buyingFactor),
          applyFactor(productionCost, book.sellingFactor)};
}

void computeEndPrices(const PriceBook& book, EndPriceList& list) {
  const ClothCatalogue& catalogue = clothCatalogue();
  for (std::size_t i = 0; i < kClothCount; ++i) {
    list[i] = makeEndPriceRow(book, catalogue[i].name, weightedCost(book, catalogue[i]));
  }
}

}  // namespace loomledger
