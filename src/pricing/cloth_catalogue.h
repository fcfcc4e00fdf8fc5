// The fixed recipes of the 35 cloths the weavery makes. The keeper cannot
// change them; their order is the order of the end-price table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "pricing/price_book.h"

namespace loomledger {

struct RecipeTerm {
  Ingredient ingredient;
  std::int32_t quantity;  // units of the ingredient per cloth, always positive
};

struct ClothRecipe {
  std::string_view name;
  std::vector<RecipeTerm> terms;
};

inline constexpr std::size_t kClothCount = 35;

using ClothCatalogue = std::array<ClothRecipe, kClothCount>;

const ClothCatalogue& clothCatalogue();

}  // namespace loomledger
