/*
 * Looks up an ingredient's label and its cost in a price book by one index, the enumerator's
 * position in the enum.
 */
#include "pricing/price_book.h"

namespace loomledger {

namespace {

// Enumerators count up from 0 in declaration order, so the cast gives the slot in both arrays;
// only the 17 declared values are in range.
std::size_t indexOf(Ingredient ingredient) { return static_cast<std::size_t>(ingredient); }

constexpr std::array<std::string_view, kIngredientCount> kLabels = {
    "Hemp",      "Old Man's Beard", "Lorandite",   "Leushite",      "Tellurium",    "Chalcocite",
    "Serandite", "Papagoite",       "Sincosite",   "Red Dye",       "Yellow Dye",   "Blue Dye",
    "Green Dye", "Kraken's Blood",  "Basic Labor", "Skilled Labor", "Expert Labor",
};

}  // namespace

std::string_view ingredientLabel(Ingredient ingredient) { return kLabels[indexOf(ingredient)]; }

std::int32_t costOf(const PriceBook& book, Ingredient ingredient) {
  return book.costs[indexOf(ingredient)];
}

void setCost(PriceBook& book, Ingredient ingredient, std::int32_t cost) {
  book.costs[indexOf(ingredient)] = cost;
}

}  // namespace loomledger
