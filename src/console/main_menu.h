// The program's one main loop: the banner, then the main menu until the
// keeper chooses to quit or the input ends.
#pragma once

#include "console/console.h"

namespace loomledger {

// Starts from the default price book. Nothing is saved on the way out.
void runLoomledger(Console& console);

}  // namespace loomledger
