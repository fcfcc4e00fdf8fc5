// The two ways the program writes numbers, as text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace loomledger {

// Decimal, leading minus when negative, padded on the left with spaces to
// `width`; never cut when longer.
std::string formatInteger(std::int32_t value, std::size_t width = 0);

// Fixed notation, two decimals, rounded to nearest on the exact stored value
// with ties away from zero (1.125f is "1.13", -0.125f is "-0.13"). Infinities
// and NaN read "inf", "-inf" and "nan".
std::string formatFactor(float value);

}  // namespace loomledger
