// Reading the numbers the keeper types. Each reader flushes the console's
// output first, so the prompt is visible while it waits.
#pragma once

#include <cstdint>

#include "console/console.h"

namespace loomledger {

enum class ReadStatus {
  Number,      // the target now holds the value read
  Invalid,     // no number was there; the target is unchanged
  EndOfInput,  // nothing but white space was left; the target is unchanged
};

// Skips white space, then takes an optional sign and decimal digits. Reading
// stops before the first character that cannot continue the number, which is
// left for the next read ("0x12" reads 0 and leaves "x12"). A value beyond 32
// signed bits is Invalid, never wrapped. A sign without a digit is consumed.
ReadStatus readInteger(Console& console, std::int32_t& target);

// The same for a decimal factor: sign, digits, optional point and fraction
// (".5" is fine, "." alone is not), optional exponent (an "e" without a digit
// fails the read, the "e" consumed). The text is converted as a double and
// then narrowed, so 1e39 becomes infinity; only a value beyond the double
// range is Invalid.
ReadStatus readFactor(Console& console, float& target);

// Drops what is left of the current input line, its line end included.
void discardRestOfLine(Console& console);

}  // namespace loomledger
