// Reading the numbers the keeper types. The output is flushed before any
// read that may have to wait, so the prompt is visible while the keeper
// types; a read whose text is already buffered leaves the output buffered.
// However long a number's text, reading it takes memory of a fixed size.
#pragma once

#include <cstdint>

#include "console/console.h"

namespace loomledger {

enum class ReadStatus {
  Number,      // the target now holds the value read
  Invalid,     // no number was there; the target is unchanged
  EndOfInput,  // the dialogue is over: only white space was left before the
               // end of input, or the output is lost; the target is unchanged
};

// Skips white space, then takes an optional sign and decimal digits. Reading
// stops before the first character that cannot continue the number, which is
// left for the next read ("0x12" reads 0 and leaves "x12"). A value beyond 32
// signed bits is Invalid, never wrapped. A sign without a digit is consumed.
ReadStatus readInteger(Console& console, std::int32_t& target);

// The same for a decimal factor: sign, digits, optional point and fraction
// (".5" is fine, "." alone is not), optional exponent (an "e" without a digit
// fails the read, the "e" consumed). The value is that of the whole text
// rounded once to a double, then narrowed, so 1e39 becomes infinity; only a
// value beyond the double range is Invalid.
ReadStatus readFactor(Console& console, float& target);

// Drops what is left of the current input line, its line end included.
void discardRestOfLine(Console& console);

}  // namespace loomledger
