// The five menus that show and change the price book. Each writes a change
// into the book at once; none keeps state of its own.
#pragma once

#include "console/console.h"
#include "console/menu_loop.h"
#include "pricing/price_book.h"

namespace loomledger {

// Each returns Leave when its return item is chosen, InputEnded when the
// input ran out.
Flow runRawMaterialMenu(Console& console, PriceBook& book);
Flow runMineralMenu(Console& console, PriceBook& book);
Flow runDyeMenu(Console& console, PriceBook& book);
Flow runLaborMenu(Console& console, PriceBook& book);
Flow runAdjustmentMenu(Console& console, PriceBook& book);

}  // namespace loomledger
