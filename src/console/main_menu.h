// The program's one main loop: the banner, then the main menu until the
// keeper chooses to quit or the input ends.
#pragma once

#include <filesystem>

#include "console/console.h"

namespace loomledger {

// Starts from the default price book; choices 6 and 7 save it to and load
// it from `priceFile`. Nothing is saved on the way out.
void runLoomledger(Console& console, const std::filesystem::path& priceFile);

}  // namespace loomledger
