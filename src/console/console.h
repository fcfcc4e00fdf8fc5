// The console every menu and the table talk through. Tests bind it to texts,
// a string stream and a stub key press; only main binds the real terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string_view>

#include "console/input.h"

namespace loomledger {

struct Console {
  Input& in;           // the numbers the keeper types
  std::ostream& out;   // every menu, prompt and table
  void (*keyPress)();  // blocks until one key is pressed; never reads `in`
  // Writes one of the system's own texts, in UTF-8, to `out` so that the
  // keeper can read it; unset, the text is written as it is.
  void (*systemText)(std::ostream& out, std::string_view text) = nullptr;
  // The errno of the first write to `out` that failed, 0 while all is
  // written. Once the output is lost the dialogue acts on no further input.
  int outputError = 0;
};

void writeText(Console& console, std::string_view text);

// A text of the system's, such as why a file could not be saved.
void writeSystemText(Console& console, std::string_view text);

// Right-aligned in `width` characters; a longer number is written whole.
void writeInteger(Console& console, std::int32_t value, std::size_t width = 0);

// Fixed notation with exactly two decimals, e.g. 0.9f as "0.90".
void writeFactor(Console& console, float value);

// Makes everything written so far visible; a failure marks the output lost.
void flushOutput(Console& console);

[[nodiscard]] bool outputLost(const Console& console);

// Shows what was written so far, then waits for one key press; there is no
// wait once the output is lost, since the keeper could not see why.
void waitForKey(Console& console);

}  // namespace loomledger
