#include "console/number_format.h"

#include <cmath>
#include <cstdio>

namespace loomledger {

namespace {

std::string printfFixed(const char* format, double value) {
  // 40 integer digits cover the largest float; the rest is sign, point, decimals.
  char buffer[64];
  const int length = std::snprintf(buffer, sizeof buffer, format, value);
  return std::string(buffer, static_cast<std::size_t>(length));
}

}  // namespace

std::string formatInteger(std::int32_t value, std::size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() >= width) return digits;
  return std::string(width - digits.size(), ' ') + digits;
}

std::string formatFactor(float value) {
  if (!std::isfinite(value)) return printfFixed("%.2f", value);
  // A float has 24 significant bits, so value * 100 is exact in a double and
  // std::round can settle ties away from zero; printf's own rounding would
  // send them to even (1.125 as "1.12").
  const double hundredths = std::round(static_cast<double>(value) * 100.0);
  std::string digits = printfFixed("%.0f", hundredths);
  const bool negative = digits.front() == '-';
  if (negative) digits.erase(0, 1);
  if (digits.size() < 3) digits = std::string(3 - digits.size(), '0') + digits;
  const std::size_t units = digits.size() - 2;
  std::string text = negative ? "-" : "";
  text.append(digits, 0, units).append(".").append(digits, units, 2);
  return text;
}

}  // namespace loomledger
