// Numbers typed and written, generated where such code goes wrong (range
// ends, rounding ties and carries, long runs of digits, odd grammar), and
// each compared with a reference written apart from the program: the C
// library's own reading, and for a factor written, its exact decimal
// expansion. The suite's differential tests and the fuzz targets share them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "support/draw.h"

namespace loomledger::testing {

// glibc's strtod rounds correctly and its printf prints every digit of a
// double, which the factor reader's reference relies on; other C libraries
// the program is built with promise neither, so that comparison runs only
// here, and other builds read factors through the same program code.
#ifdef __GLIBC__
inline constexpr bool kGlibc = true;
#else
inline constexpr bool kGlibc = false;
#endif

// The keeper's typing, and how it arrives: `piece` bytes a read, or all at
// once when 0, so that numbers cross the ends of the input's buffer.
struct Typing {
  std::string text;
  std::size_t piece = 0;
};

Typing integerTyping(Draw& draw);
Typing factorTyping(Draw& draw);

// A factor to write: ties at the hundredths, carries into a new digit, the
// ends of the range, denormals, infinities and NaNs, either sign.
float factorToWrite(Draw& draw);

// An integer written right-aligned in `width`, after `before` characters
// already in the output's buffer (so that it fits there, or does not).
struct IntegerField {
  std::int32_t value = 0;
  std::size_t width = 0;
  std::size_t before = 0;
};
IntegerField integerField(Draw& draw);

// How the program and its reference differ on one case, or nothing when
// they agree.
std::optional<std::string> readIntegerDiffers(const Typing& typing);
std::optional<std::string> readFactorDiffers(const Typing& typing);  // where kGlibc
std::optional<std::string> writeFactorDiffers(float value);
std::optional<std::string> writeIntegerDiffers(const IntegerField& field);

// `text` escaped for a failure message, and cut short when long.
std::string shown(std::string_view text);

}  // namespace loomledger::testing
