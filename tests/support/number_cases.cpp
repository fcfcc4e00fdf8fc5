#include "support/number_cases.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <span>
#include <vector>

#include "console/console.h"
#include "console/number_read.h"
#include "pricing/bit_cast.h"
#include "support/arriving_input.h"
#include "support/joined.h"
#include "support/read_outcome.h"
#include "support/string_output.h"

namespace loomledger::testing {

// What typing of either kind is made of, and the comparison of two reads.
namespace {

constexpr const char* kSpaces[] = {"", "", "", " ", "\t", "\n", " \r\n\v\f"};
constexpr const char* kTails[] = {"", "\n", " 7\n", ".5", "x12", "e3", "\xff", "-", "+1", "\r\n"};
// As a terminal hands over typing, a byte at a time, or a pipe, in blocks.
constexpr std::size_t kPieces[] = {0, 0, 1, 2, 3, 7, 64, 4096};

std::size_t somePiece(Draw& draw) { return draw.pick(kPieces); }

std::string digitRun(Draw& draw, std::size_t count) {
  std::string digits;
  for (std::size_t i = 0; i < count; ++i) digits += static_cast<char>('0' + draw.below(10));
  return digits;
}

// A long run of one digit: zeros and nines are where counts and carries go
// wrong.
std::string longRun(Draw& draw) {
  const std::size_t length = 1 + draw.below(3000);
  return std::string(length, static_cast<char>('0' + draw.below(10)));
}

// A bound alone, or as the start of a longer number: a reader that stops
// growing a number at a limit one power of two too low still reads the
// bound itself right, but not what continues it.
std::string someBound(Draw& draw, std::span<const char* const> bounds) {
  std::string text = draw.pick(bounds);
  if (draw.oneIn(2)) text += digitRun(draw, 1 + draw.below(12));
  return text;
}

// Adds one to the last digit of a string of digits, carrying.
void incrementDigits(std::string& digits) {
  std::size_t at = digits.size();
  while (at > 0 && digits[at - 1] == '9') digits[--at] = '0';
  if (at == 0) {
    digits = "1" + digits;  // not insert(0, ...), which GCC 12 at -O2 warns of wrongly
  } else {
    ++digits[at - 1];
  }
}

bool cSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool cDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

std::size_t skipSpace(const std::string& text) {
  std::size_t at = 0;
  while (at < text.size() && cSpace(text[at])) ++at;
  return at;
}

// The program's read of `typing`, arriving as it says.
template <typename T>
ReadOutcome programRead(const Typing& typing, ReadStatus (*read)(Console&, T&)) {
  ArrivingInput arriving(typing.text, typing.piece, std::max<std::size_t>(typing.piece, 1));
  StringOutput out;
  Console console{arriving.input, out.output, nullptr};
  ReadOutcome outcome = readFromSentinel(console, read);
  outcome.left += arriving.rest.size();
  return outcome;
}

std::string describe(const ReadOutcome& outcome, bool integer) {
  static constexpr const char* kStatus[] = {"Number", "Invalid", "EndOfInput"};
  std::string text = kStatus[static_cast<int>(outcome.status)];
  if (outcome.status == ReadStatus::Number) {
    std::array<char, 64> value{};
    if (integer) {
      std::snprintf(value.data(), value.size(), " %d", bitCast<std::int32_t>(outcome.bits));
    } else {
      std::snprintf(value.data(), value.size(), " %.9g (0x%08lx)",
                    static_cast<double>(bitCast<float>(outcome.bits)),
                    static_cast<unsigned long>(outcome.bits));
    }
    text += value.data();
  }
  return joined(text, ", ", std::to_string(outcome.left), " bytes left");
}

std::optional<std::string> differs(const Typing& typing, const ReadOutcome& program,
                                   const ReadOutcome& reference, bool integer) {
  if (program == reference) return std::nullopt;
  return joined("typing \"", shown(typing.text), "\" (",
                typing.piece == 0 ? std::string("all at once")
                                  : joined(std::to_string(typing.piece), " bytes a read"),
                "): the program reads ", describe(program, integer), ", the reference ",
                describe(reference, integer));
}

}  // namespace

// Integers typed: their bounds, and strtoll's reading of them.
namespace {

// The ends of every integer type a reader might hold the value in.
constexpr const char* kIntegerEdges[] = {
    "0",
    "1",
    "9",
    "10",
    "2147483646",
    "2147483647",
    "2147483648",
    "2147483649",
    "4294967295",
    "4294967296",
    "4294967297",
    "9223372036854775807",
    "9223372036854775808",
    "9223372036854775809",
    "18446744073709551615",
    "18446744073709551616",
    "18446744073709551617",
    "36893488147419103237",
};

ReadOutcome referenceInteger(const std::string& text) {
  std::size_t at = skipSpace(text);
  if (at == text.size()) return {ReadStatus::EndOfInput, kIntegerSentinel, 0};
  const char* const start = text.c_str() + at;
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(start, &end, 10);
  if (end == start) {
    // No digit: the program's grammar takes a sign even so.
    if (text[at] == '+' || text[at] == '-') ++at;
    return {ReadStatus::Invalid, kIntegerSentinel, text.size() - at};
  }
  const std::size_t left = text.size() - static_cast<std::size_t>(end - text.c_str());
  if (errno == ERANGE || value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    return {ReadStatus::Invalid, kIntegerSentinel, left};
  }
  return {ReadStatus::Number, static_cast<std::uint32_t>(static_cast<std::int32_t>(value)), left};
}

}  // namespace

Typing integerTyping(Draw& draw) {
  constexpr const char* kSigns[] = {"", "", "", "", "", "-", "-", "+", "--", "+-", "- "};
  Typing typing;
  std::string& text = typing.text;
  text = draw.pick(kSpaces);
  text += draw.pick(kSigns);
  if (draw.oneIn(4)) text += std::string(draw.below(40), '0');
  if (draw.oneIn(16)) text += longRun(draw);
  switch (draw.below(4)) {
    case 0:
      text += someBound(draw, kIntegerEdges);
      break;
    case 1:
      text += digitRun(draw, 1 + draw.below(10));
      break;
    case 2:
      text += digitRun(draw, 11 + draw.below(15));
      break;
    default:
      break;
  }
  text += draw.pick(kTails);
  typing.piece = somePiece(draw);
  return typing;
}

std::optional<std::string> readIntegerDiffers(const Typing& typing) {
  return differs(typing, programRead(typing, readInteger), referenceInteger(typing.text), true);
}

// Factors typed: decimals near the roundings a float and a double meet,
// their bounds, and strtod's reading of them.
namespace {

// A decimal as its significant digits and where the point goes: the value is
// 0.digits x 10^exponent.
struct Digits {
  std::string digits;
  long exponent = 0;
};

// From printf's "%.Ne" form, "d.ddde+x", with trailing zeros dropped.
Digits fromScientific(const std::string& text) {
  const std::size_t e = text.find('e');
  Digits decimal;
  decimal.digits = text.substr(0, 1) + text.substr(2, e - 2);
  decimal.exponent = std::strtol(text.c_str() + e + 1, nullptr, 10) + 1;
  const std::size_t last = decimal.digits.find_last_not_of('0');
  decimal.digits.resize(last == std::string::npos ? 1 : last + 1);
  return decimal;
}

// Adds one to the last digit, carrying as far as it goes (999 becomes 1000).
void incrementLast(Digits& decimal) {
  const std::size_t before = decimal.digits.size();
  incrementDigits(decimal.digits);
  if (decimal.digits.size() > before) ++decimal.exponent;
}

// The exact decimal, or one a hair below (cut short), a hair above (a
// nonzero digit far out, or the last kept digit raised).
Digits nearby(Draw& draw, Digits decimal) {
  switch (draw.below(4)) {
    case 0:
      return decimal;
    case 1:
      decimal.digits.resize(1 + draw.below(decimal.digits.size()));
      return decimal;
    case 2:
      // Far enough out, now and then, that a reader keeping only so many
      // digits must still note it.
      decimal.digits += std::string(draw.oneIn(4) ? 1000 : draw.below(30), '0') + "1";
      return decimal;
    default:
      decimal.digits.resize(1 + draw.below(decimal.digits.size()));
      incrementLast(decimal);
      return decimal;
  }
}

std::string exponentText(Draw& draw, long exponent) {
  std::string text = draw.oneIn(2) ? "e" : "E";
  if (exponent >= 0 && draw.oneIn(3)) text += '+';
  if (exponent < 0) text += '-';
  text += std::string(draw.oneIn(4) ? draw.below(5) : 0, '0');
  return joined(text, std::to_string(std::labs(exponent)));
}

// The same value laid out one of the ways a keeper might type it.
std::string layout(Draw& draw, const Digits& decimal) {
  const std::string& d = decimal.digits;
  const long size = static_cast<long>(d.size());
  std::string text = draw.oneIn(6) ? std::string(1 + draw.below(4), '0') : "";
  switch (draw.below(4)) {
    case 0:
      return joined(text, "0.", d, exponentText(draw, decimal.exponent));
    case 1:
      return joined(text, d.substr(0, 1), ".", d.substr(1),
                    exponentText(draw, decimal.exponent - 1));
    case 2:
      return joined(text, d, exponentText(draw, decimal.exponent - size));
    default:
      break;
  }
  // Without an exponent, where the point is near enough.
  if (decimal.exponent > 60 || decimal.exponent < -60) {
    return joined(text, d, exponentText(draw, decimal.exponent - size));
  }
  if (decimal.exponent <= 0) {
    text += joined("0.", std::string(static_cast<std::size_t>(-decimal.exponent), '0'), d);
  } else if (decimal.exponent >= size) {
    text += joined(d, std::string(static_cast<std::size_t>(decimal.exponent - size), '0'));
    if (draw.oneIn(2)) text += ".";
  } else {
    const auto point = static_cast<std::size_t>(decimal.exponent);
    text += joined(d.substr(0, point), ".", d.substr(point));
  }
  if (text.find('.') != std::string::npos) text += std::string(draw.below(3), '0');
  return text;
}

// A positive finite float, often one at an end of the range.
float someFloat(Draw& draw) {
  switch (draw.below(6)) {
    case 0:
      return std::numeric_limits<float>::max();
    case 1:
      return bitCast<float>(static_cast<std::uint32_t>(draw.below(0x800000)));  // denormal
    case 2:
      return std::ldexp(1.0f, static_cast<int>(draw.below(277)) - 149);
    default:
      return bitCast<float>(static_cast<std::uint32_t>(draw.below(0x7F800000)));
  }
}

// Exactly halfway between a float and the next one up (2^128 above the
// largest: the threshold past which a value becomes infinity).
double floatMidpointValue(Draw& draw) {
  const float low = someFloat(draw);
  const double high = low == std::numeric_limits<float>::max()
                          ? std::ldexp(1.0, 128)
                          : std::nextafter(low, std::numeric_limits<float>::infinity());
  return (static_cast<double>(low) + high) / 2;  // exact in a double
}

Digits floatMidpoint(Draw& draw) {
  std::vector<char> text(512);
  std::snprintf(text.data(), text.size(), "%.400e", floatMidpointValue(draw));
  return fromScientific(text.data());
}

// Halfway between two doubles: where rounding twice, to a double and then
// to a float, parts from rounding once; and the ends of the double range.
// Written through a long double, where it holds such a value exactly.
Digits doubleMidpoint(Draw& draw) {
  if constexpr (std::numeric_limits<long double>::digits <= std::numeric_limits<double>::digits ||
                std::numeric_limits<long double>::max_exponent <=
                    std::numeric_limits<double>::max_exponent) {
    return floatMidpoint(draw);
  } else {
    double low = 0.0;
    switch (draw.below(4)) {
      case 0:
        low = std::numeric_limits<double>::max();
        break;
      case 1:
        low = std::numeric_limits<double>::denorm_min() * static_cast<double>(draw.below(3));
        break;
      default: {
        // Either side of a float's midpoint, by half a double's step.
        const double midpoint = floatMidpointValue(draw);
        low = draw.oneIn(2) ? midpoint : std::nextafter(midpoint, 0.0);
        break;
      }
    }
    const long double high = low == std::numeric_limits<double>::max()
                                 ? std::ldexp(1.0L, 1024)
                                 : static_cast<long double>(std::nextafter(
                                       low, std::numeric_limits<double>::infinity()));
    const long double midpoint = (static_cast<long double>(low) + high) / 2;
    std::vector<char> text(1200);
    std::snprintf(text.data(), text.size(), "%.1100Le", midpoint);
    return fromScientific(text.data());
  }
}

long someExponent(Draw& draw) {
  constexpr long kEdges[] = {38, 39, -38, -39, -45, -46, 308, 309, -308, -324, -325, 400, -400};
  if (draw.oneIn(3)) return static_cast<long>(draw.below(101)) - 50;
  if (draw.oneIn(8)) return draw.oneIn(2) ? 100'000 : -100'000;
  const long edge = draw.pick(kEdges);
  return edge + static_cast<long>(draw.below(5)) - 2;
}

std::string randomDecimal(Draw& draw) {
  auto part = [&] { return draw.oneIn(8) ? longRun(draw) : digitRun(draw, draw.below(14)); };
  std::string text = part();
  if (draw.oneIn(2)) text += joined(".", part());
  if (draw.oneIn(2)) text += exponentText(draw, someExponent(draw));
  return text;
}

// Values by name: carries into a new digit, the float's and the double's
// overflow thresholds and a hair either side, the smallest denormals and
// halfway to them, signed zeros, where floats stop holding every integer.
constexpr const char* kFactorEdges[] = {
    "9.995",
    "0.999",
    "99.995",
    "0.995",
    "999.995",
    "9.9999999",
    "0.9999999999",
    "3.4028234663852886e38",
    "3.4028235e38",
    "3.40282356779733661637539395458142568448e38",
    "340282356779733661637539395458142568447",
    "340282356779733661637539395458142568449",
    "3.4028236e38",
    "1.7976931348623157e308",
    "1.7976931348623158e308",
    "1.7976931348623159e308",
    "1.1754943508222875e-38",
    "1.1754942e-38",
    "1.401298464324817e-45",
    "7.006492321624085e-46",
    "7.006492321624086e-46",
    "4.9406564584124654e-324",
    "2.4703282292062327e-324",
    "2.4703282292062328e-324",
    "0",
    "0.0",
    "0e0",
    "00000.00000e-99999",
    "16777217",
    "16777219",
    "4294967296",
};

// Not numbers, or only the start of one.
constexpr const char* kFactorNoise[] = {"",   ".",   "e5",  ".e1", "inf", "nan", "0x1p3",
                                        "1e", "1e+", "1e-", "1.e", "-",   "+."};

std::string factorBody(Draw& draw) {
  switch (draw.below(6)) {
    case 0:
      return layout(draw, nearby(draw, floatMidpoint(draw)));
    case 1:
      return layout(draw, nearby(draw, doubleMidpoint(draw)));
    case 2:
      return randomDecimal(draw);
    case 3:
      return someBound(draw, kFactorEdges);
    case 4:
      return draw.pick(kFactorNoise);
    default: {
      // A float's own value, in as few digits as tell it apart, or fewer.
      const auto digits = static_cast<int>(draw.below(10));
      const auto value = static_cast<double>(someFloat(draw));
      std::vector<char> text(64);
      std::snprintf(text.data(), text.size(), "%.*e", digits, value);
      return layout(draw, fromScientific(text.data()));
    }
  }
}

// Rounds a double to the nearest float with strtof on its exact hexadecimal
// form: correctly rounded in software, so the same with x87's excess
// precision, and with no cast beyond the float range.
float narrowed(double value) {
  std::array<char, 64> hex{};
  std::snprintf(hex.data(), hex.size(), "%a", value);
  return std::strtof(hex.data(), nullptr);
}

std::size_t skipDigits(const std::string& text, std::size_t& at) {
  const std::size_t from = at;
  while (at < text.size() && cDigit(text[at])) ++at;
  return at - from;
}

bool takeChar(const std::string& text, std::size_t& at, std::string_view accepted) {
  if (at >= text.size() || accepted.find(text[at]) == std::string_view::npos) return false;
  ++at;
  return true;
}

// The program's grammar picks out the number, strtod gives its value.
ReadOutcome referenceFactor(const std::string& text) {
  const std::size_t start = skipSpace(text);
  if (start == text.size()) return {ReadStatus::EndOfInput, kFactorSentinel, 0};
  std::size_t at = start;
  takeChar(text, at, "+-");
  std::size_t digits = skipDigits(text, at);
  if (takeChar(text, at, ".")) digits += skipDigits(text, at);
  const ReadOutcome invalid{ReadStatus::Invalid, kFactorSentinel, text.size() - at};
  if (digits == 0) return invalid;
  if (takeChar(text, at, "eE")) {
    takeChar(text, at, "+-");
    if (skipDigits(text, at) == 0) return {ReadStatus::Invalid, kFactorSentinel, text.size() - at};
  }
  const std::string number = text.substr(start, at - start);
  errno = 0;
  const double value = std::strtod(number.c_str(), nullptr);
  if (errno == ERANGE && std::isinf(value)) {
    return {ReadStatus::Invalid, kFactorSentinel, text.size() - at};
  }
  return {ReadStatus::Number, bitCast<std::uint32_t>(narrowed(value)), text.size() - at};
}

}  // namespace

Typing factorTyping(Draw& draw) {
  constexpr const char* kSigns[] = {"", "", "", "", "", "-", "-", "+", "--", "+-"};
  // One draw after another, in the same order on every compiler.
  Typing typing;
  typing.text = draw.pick(kSpaces);
  typing.text += draw.pick(kSigns);
  typing.text += factorBody(draw);
  typing.text += draw.pick(kTails);
  typing.piece = somePiece(draw);
  return typing;
}

std::optional<std::string> readFactorDiffers(const Typing& typing) {
  return differs(typing, programRead(typing, readFactor), referenceFactor(typing.text), false);
}

// Factors written: the float's exact decimal value, rounded.
namespace {

// Multiplies a decimal number, its digits least significant first, by a
// single digit.
void multiply(std::vector<int>& digits, int factor) {
  int carry = 0;
  for (int& digit : digits) {
    const int product = digit * factor + carry;
    digit = product % 10;
    carry = product / 10;
  }
  if (carry > 0) digits.push_back(carry);
}

// The float's exact value, every digit of it (a float is an integer times a
// power of two: times 2^e for e >= 0; for e < 0 it is that integer times 5^-e
// over 10^-e), rounded at the hundredths, halves away from zero.
std::string referenceFactorText(float value) {
  const char* const sign = std::signbit(value) ? "-" : "";
  if (std::isnan(value)) return joined(sign, "nan");
  if (std::isinf(value)) return joined(sign, "inf");
  const auto bits = bitCast<std::uint32_t>(value);
  const std::uint32_t field = (bits >> 23U) & 0xFFU;
  std::uint32_t mantissa = bits & 0x7FFFFFU;
  int exponent = -149;
  if (field != 0) {
    mantissa |= 0x800000U;
    exponent = static_cast<int>(field) - 150;
  }
  std::vector<int> digits;
  for (std::uint32_t rest = mantissa; rest > 0; rest /= 10) {
    digits.push_back(static_cast<int>(rest % 10));
  }
  for (int i = 0; i < std::abs(exponent); ++i) multiply(digits, exponent > 0 ? 2 : 5);
  const std::size_t fraction = exponent < 0 ? static_cast<std::size_t>(-exponent) : 0;
  digits.resize(std::max(digits.size(), fraction + 1), 0);  // a digit before the point
  std::string all;
  std::transform(digits.rbegin(), digits.rend(), std::back_inserter(all),
                 [](int digit) { return static_cast<char>('0' + digit); });
  all += "000";  // the hundredths and the digit to round by, however few `fraction` has
  const std::size_t point = all.size() - fraction - 3;
  std::string hundredths = all.substr(0, point + 2);
  if (all[point + 2] >= '5') incrementDigits(hundredths);
  hundredths.erase(0, std::min(hundredths.find_first_not_of('0'), hundredths.size() - 3));
  return joined(sign, hundredths.substr(0, hundredths.size() - 2), ".",
                hundredths.substr(hundredths.size() - 2));
}

}  // namespace

float factorToWrite(Draw& draw) {
  // Stored values a hair either side of x.xx5, the carry from 9.995 to
  // 10.00, and the ends of the range.
  constexpr float kNamed[] = {9.995f,
                              0.995f,
                              99.995f,
                              999.995f,
                              9999.995f,
                              0.999f,
                              9.999f,
                              0.005f,
                              0.015f,
                              1.005f,
                              2.675f,
                              1.125f,
                              0.125f,
                              1e10f,
                              0x1p24f,
                              0x1p31f,
                              0x1p64f,
                              std::numeric_limits<float>::max(),
                              std::numeric_limits<float>::min(),
                              std::numeric_limits<float>::denorm_min()};
  constexpr std::uint64_t kScales[] = {1'000, 100'000, 1'000'000'000, 1'000'000'000'000};
  float value = 0.0f;
  switch (draw.below(5)) {
    case 0:
      return bitCast<float>(static_cast<std::uint32_t>(draw.below(std::uint64_t{1} << 32U)));
    case 1: {
      const auto hundredths = static_cast<double>(draw.below(draw.pick(kScales)));
      value = static_cast<float>((hundredths + 0.5) / 100);
      break;
    }
    case 2:
      value = draw.pick(kNamed);
      break;
    case 3:
      value = someFloat(draw);
      break;
    default: {
      constexpr float kInf = std::numeric_limits<float>::infinity();
      constexpr float kSpecial[] = {kInf, std::numeric_limits<float>::quiet_NaN(), 0.0f};
      value = draw.pick(kSpecial);
      break;
    }
  }
  // A few steps either way, never past zero or into the infinities.
  const auto magnitude = static_cast<std::int64_t>(bitCast<std::uint32_t>(value) & 0x7FFFFFFFU);
  std::int64_t stepped = magnitude;
  if (magnitude < 0x7F800000) {
    stepped = std::clamp<std::int64_t>(magnitude + static_cast<std::int64_t>(draw.below(5)) - 2, 0,
                                       0x7F7FFFFF);
  }
  const std::uint32_t sign = draw.oneIn(2) ? 0x80000000U : 0;
  return bitCast<float>(static_cast<std::uint32_t>(stepped) | sign);
}

std::optional<std::string> writeFactorDiffers(float value) {
  Input in = textInput("");
  StringOutput out;
  Console console{in, out.output, nullptr};
  writeFactor(console, value);
  const std::string expected = referenceFactorText(value);
  if (out.text() == expected) return std::nullopt;
  std::array<char, 32> bits{};
  std::snprintf(bits.data(), bits.size(), "0x%08lx",
                static_cast<unsigned long>(bitCast<std::uint32_t>(value)));
  return joined("the float ", bits.data(), " is written \"", out.text(),
                "\", its exact value rounds to \"", expected, "\"");
}

// Integers written: printf's %*d.

IntegerField integerField(Draw& draw) {
  constexpr std::int32_t kEdges[] = {
      0,       1,         -1,       9,          10,         -9,          -10,
      999'999, 1'000'000, -999'999, -1'000'000, 2147483647, -2147483647, -2147483647 - 1};
  IntegerField field;
  if (draw.oneIn(2)) {
    field.value = draw.pick(kEdges);
  } else {
    // Every length of number alike, not mostly ten digits.
    const auto bits = static_cast<std::uint32_t>(draw.below(std::uint64_t{1} << 32U));
    field.value = bitCast<std::int32_t>(bits >> draw.below(32));
  }
  field.width = draw.oneIn(8) ? draw.below(101) : draw.below(13);
  field.before = draw.below(70);
  return field;
}

std::optional<std::string> writeIntegerDiffers(const IntegerField& field) {
  Input in = textInput("");
  StringOutput out;
  Console console{in, out.output, nullptr};
  writeText(console, std::string(field.before, '.'));
  writeInteger(console, field.value, field.width);
  std::array<char, 128> expected{};
  std::snprintf(expected.data(), expected.size(), "%*d", static_cast<int>(field.width),
                static_cast<int>(field.value));
  const std::string written = out.text().substr(field.before);
  if (written == expected.data()) return std::nullopt;
  return joined(std::to_string(field.value), " in ", std::to_string(field.width), " after ",
                std::to_string(field.before), " characters is written \"", written,
                "\", printf writes \"", expected.data(), "\"");
}

std::string shown(std::string_view text) {
  constexpr std::size_t kShownBytes = 300;
  std::string escaped;
  for (const char c : text.substr(0, kShownBytes)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\') {
      escaped += c;
    } else {
      std::array<char, 8> code{};
      std::snprintf(code.data(), code.size(), "\\x%02x", static_cast<unsigned>(byte));
      escaped += code.data();
    }
  }
  if (text.size() > kShownBytes) escaped += joined("... (", std::to_string(text.size()), " bytes)");
  return escaped;
}

}  // namespace loomledger::testing
