#include "console/number_format.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace loomledger {

namespace {

// A decimal number in base-10^9 limbs, least significant first: enough for
// any whole number a float times 100 can be (below 2^136).
constexpr std::uint32_t kLimbBase = 1'000'000'000;
constexpr std::size_t kLimbDigits = 9;
constexpr std::size_t kLimbs = 5;
using Limbs = std::array<std::uint32_t, kLimbs>;

void doubleLimbs(Limbs& limbs) {
  std::uint32_t carry = 0;
  for (std::uint32_t& limb : limbs) {
    const std::uint32_t twice = limb * 2 + carry;
    carry = twice >= kLimbBase ? 1 : 0;
    limb = twice - carry * kLimbBase;
  }
}

void append(NumberText& text, std::string_view part) {
  std::memcpy(text.chars.data() + text.size, part.data(), part.size());
  text.size += part.size();
}

template <typename Integer>
void appendInteger(NumberText& text, Integer value) {
  char* const at = text.chars.data() + text.size;
  const char* const end = std::to_chars(at, text.chars.data() + text.chars.size(), value).ptr;
  text.size += static_cast<std::size_t>(end - at);
}

// The exact decimal digits of `whole`, a non-negative whole number below
// 2^136, worked out in integers: C libraries differ in how they print the
// digits of a large double.
void appendWhole(NumberText& text, double whole) {
  int exponent = 0;
  const double fraction = std::frexp(whole, &exponent);
  // Every bit of the double, as an integer times a power of two.
  auto bits = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  exponent -= 53;
  if (exponent <= 0) {
    // `whole` has no fraction, so the bits shifted out are all zero.
    appendInteger(text, exponent <= -64 ? 0 : bits >> -exponent);
    return;
  }
  Limbs limbs{};
  for (std::uint32_t& limb : limbs) {
    limb = static_cast<std::uint32_t>(bits % kLimbBase);
    bits /= kLimbBase;
  }
  for (int i = 0; i < exponent; ++i) doubleLimbs(limbs);
  std::size_t top = kLimbs - 1;
  while (top > 0 && limbs[top] == 0) --top;
  appendInteger(text, limbs[top]);
  while (top-- > 0) {
    NumberText limb;
    appendInteger(limb, limbs[top]);
    for (std::size_t i = limb.size; i < kLimbDigits; ++i) append(text, "0");
    append(text, limb.view());
  }
}

NumberText notANumber(float value) {
  NumberText text;
  if (std::signbit(value)) append(text, "-");
  append(text, std::isnan(value) ? "nan" : "inf");
  return text;
}

}  // namespace

NumberText formatFactor(float value) {
  if (!std::isfinite(value)) return notANumber(value);
  // A float has 24 significant bits, so value * 100 is exact in a double and
  // std::round can settle ties away from zero, where printf's own rounding
  // would send them to even (1.125 as "1.12").
  const double hundredths = std::round(static_cast<double>(value) * 100.0);
  NumberText digits;
  const double magnitude = std::fabs(hundredths);
  // At least one digit before the point: 5 hundredths are "0.05".
  if (magnitude < 100) append(digits, "0");
  if (magnitude < 10) append(digits, "0");
  appendWhole(digits, magnitude);
  const std::string_view all = digits.view();
  NumberText text;
  if (std::signbit(hundredths)) append(text, "-");
  append(text, all.substr(0, all.size() - 2));
  append(text, ".");
  append(text, all.substr(all.size() - 2));
  return text;
}

}  // namespace loomledger
