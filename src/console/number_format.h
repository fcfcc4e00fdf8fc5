// The two ways the program writes numbers, as text in a fixed array: the
// table writes some 600 numbers a page, and none of them needs memory of
// its own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace loomledger {

struct NumberText {
  // The widest factor: a sign, 39 digits, the point and two decimals.
  std::array<char, 48> chars{};
  std::size_t size = 0;

  [[nodiscard]] std::string_view view() const { return {chars.data(), size}; }
};

// Decimal, leading minus when negative, no padding.
NumberText formatInteger(std::int32_t value);

// Fixed notation, two decimals, rounded to nearest on the exact stored value
// with ties away from zero (1.125f is "1.13", -0.125f is "-0.13"). Infinities
// and NaN read "inf", "-inf", "nan" and "-nan", whatever the C library.
NumberText formatFactor(float value);

}  // namespace loomledger
