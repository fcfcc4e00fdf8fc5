// The console every menu and the table talk through. Tests bind it to texts,
// a string and a stub key press; only main binds the real terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/input.h"
#include "console/output.h"

namespace loomledger {

struct Console {
  Input& in;           // the numbers the keeper types
  Output& out;         // every menu, prompt and table, in UTF-8
  void (*keyPress)();  // blocks until one key is pressed; never reads `in`
  // Whether there is a keyboard for `keyPress` to wait on; unset, there is.
  bool (*keyboardPresent)() = nullptr;
};

inline void writeText(Console& console, std::string_view text) { writeOutput(console.out, text); }

// Right-aligned in `width` characters; a longer number is written whole.
void writeInteger(Console& console, std::int32_t value, std::size_t width = 0);

// Fixed notation with exactly two decimals, e.g. 0.9f as "0.90".
void writeFactor(Console& console, float value);

// Makes everything written so far visible; a failure marks the output lost.
void flushOutput(Console& console);

// Once a write failed, the dialogue acts on no further input.
[[nodiscard]] bool outputLost(const Console& console);

// Shows what was written so far, then waits for one key press. There is no
// wait once the output is lost, since the keeper could not see why, and
// none without a keyboard, so the output then stays in its buffer.
void waitForKey(Console& console);

}  // namespace loomledger
