// The keeper's inputs: what one unit of each ingredient costs, and the two
// factors that turn a production cost into a buying and a selling price.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace loomledger {

// The order is fixed: it is the order of the costs in the price file.
enum class Ingredient {
  Hemp,
  OldMansBeard,
  Lorandite,
  Leushite,
  Tellurium,
  Chalcocite,
  Serandite,
  Papagoite,
  Sincosite,
  RedDye,
  YellowDye,
  BlueDye,
  GreenDye,
  KrakensBlood,
  BasicLabor,
  SkilledLabor,
  ExpertLabor,
};

inline constexpr std::size_t kIngredientCount = 17;
static_assert(static_cast<std::size_t>(Ingredient::ExpertLabor) + 1 == kIngredientCount,
              "one cost for each ingredient");

// The name the menus show for an ingredient, e.g. "Old Man's Beard".
std::string_view ingredientLabel(Ingredient ingredient);

// Costs are whole money units and may be negative; nothing is range-checked.
struct PriceBook {
  std::array<std::int32_t, kIngredientCount> costs{};
  float buyingFactor = 1.0f;
  float sellingFactor = 1.0f;
};

// A default-constructed PriceBook is the start-up book: every cost 0, both
// factors 1.0.
std::int32_t costOf(const PriceBook& book, Ingredient ingredient);
void setCost(PriceBook& book, Ingredient ingredient, std::int32_t cost);

}  // namespace loomledger
