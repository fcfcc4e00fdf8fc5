// The two ways the program writes numbers, as text in a fixed array: the
// table writes 105 numbers each time it is shown, and none of them needs
// memory of its own.
#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace loomledger {

struct NumberText {
  // The widest factor: a sign, 39 digits, the point and two decimals. Only
  // the first `size` are ever read, so they are left as they come.
  std::array<char, 48> chars;
  std::size_t size = 0;

  [[nodiscard]] std::string_view view() const { return {chars.data(), size}; }
};

// Decimal, leading minus when negative, no padding.
inline NumberText formatInteger(std::int32_t value) {
  NumberText text;
  const char* const end =
      std::to_chars(text.chars.data(), text.chars.data() + text.chars.size(), value).ptr;
  text.size = static_cast<std::size_t>(end - text.chars.data());
  return text;
}

// Fixed notation, two decimals, rounded to nearest on the exact stored value
// with ties away from zero (1.125f is "1.13", -0.125f is "-0.13"). Infinities
// and NaN read "inf", "-inf", "nan" and "-nan", whatever the C library.
NumberText formatFactor(float value);

}  // namespace loomledger
