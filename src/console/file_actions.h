// Main-menu choices 6 and 7: saving the price book and loading it back, with
// the message the keeper sees either way.
#pragma once

#include <filesystem>

#include "console/console.h"
#include "pricing/price_book.h"

namespace loomledger {

void savePrices(Console& console, const PriceBook& book, const std::filesystem::path& file);

// Shows nothing but its message: the end prices change when next shown.
void loadPrices(Console& console, PriceBook& book, const std::filesystem::path& file);

}  // namespace loomledger
