// The one loop every menu follows: show the menu, read a choice, act on it,
// until the menu's return item is chosen or the input ends.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "console/console.h"

namespace loomledger {

inline constexpr std::string_view kInvalidNumber =
    "\nThat is an invalid number. Please try again.\n";

enum class Flow {
  Stay,        // show this menu again
  Leave,       // go back to the menu that opened this one
  InputEnded,  // the keeper's input is gone: unwind and end the program
};

struct Menu {
  bool blankLineFirst;       // sub-menus stand apart from what came before
  std::int32_t choiceCount;  // choices are 1 to choiceCount
  std::function<void(Console&)> write;
  std::function<Flow(Console&, std::int32_t choice)> choose;
};

// Returns Leave or InputEnded. A read that found no number drops the rest of
// its line before the menu is shown again, so no input can loop for ever.
Flow runMenuLoop(Console& console, const Menu& menu);

// For an entry that was not a number: drop the rest of the line and say so.
void rejectEntry(Console& console);

// What a parent menu does once a sub-menu has returned.
Flow stayUnlessEnded(Flow subMenuFlow);

}  // namespace loomledger
