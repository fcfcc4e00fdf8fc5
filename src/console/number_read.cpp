#include "console/number_read.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

namespace loomledger {

namespace {

constexpr int kEnd = -1;

// A double's rounding is settled by at most 767 significant digits (the
// longest exact midpoint between two doubles); any digits past these only
// matter as being zero or not.
constexpr std::size_t kKeptDigits = 800;
// Counts of digits and exponents stay within this: no input is long enough
// to reach it, and two such counts still add up without overflow.
constexpr std::int64_t kCountLimit = std::int64_t{1} << 61;
// The exponent handed to the conversion: far beyond where any double turns
// into infinity or zero, so capping there changes no value.
constexpr std::int64_t kTextExponentLimit = 100'000;

bool isDigit(int c) { return c >= '0' && c <= '9'; }

bool isSpace(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The keeper's typing, looked at where it lies in the input's buffer and
// taken only once it belongs to the number, so nothing is ever put back.
struct Typing {
  Console& console;
  Input& input;

  // The next character, left in the input; kEnd once the input has ended.
  int peek() {
    if (input.pending.empty() && !fillPending()) return kEnd;
    return static_cast<unsigned char>(input.pending.front());
  }

  // Takes the character peek() has just shown.
  void skip() { input.pending.remove_prefix(1); }

  // Only here may the read wait for the keeper, who must first see the
  // prompt; typing already buffered leaves the output buffered too.
  bool fillPending() {
    if (input.ended) return false;
    flushOutput(console);
    return fillInput(input);
  }
};

Typing typingOf(Console& console) { return {console, console.in}; }

bool takeOneOf(Typing& typing, std::string_view accepted) {
  const int c = typing.peek();
  if (c == kEnd || accepted.find(static_cast<char>(c)) == std::string_view::npos) return false;
  typing.skip();
  return true;
}

// Consumes an optional sign; true when it was a minus.
bool takeSign(Typing& typing) {
  if (takeOneOf(typing, "-")) return true;
  takeOneOf(typing, "+");
  return false;
}

// False when only white space remained before the end of input.
bool skipWhiteSpace(Typing& typing) {
  while (isSpace(typing.peek())) typing.skip();
  return typing.peek() != kEnd;
}

// Consumes a run of digits, handing them to `use` as they lie in the buffer,
// a buffer's worth at most at a time; returns how many there were. Long runs
// are the costly input: each piece is found in one tight loop, and `use`
// deals with it as a whole.
template <typename Use>
std::size_t takeDigits(Typing& typing, Use use) {
  std::size_t count = 0;
  while (isDigit(typing.peek())) {
    std::string_view& pending = typing.input.pending;
    std::size_t length = 0;
    while (length < pending.size() && isDigit(pending[length])) ++length;
    use(pending.substr(0, length));
    pending.remove_prefix(length);
    count += length;
  }
  return count;
}

// How many zeros `digits` starts with.
std::size_t leadingZeros(std::string_view digits) {
  return std::min(digits.find_first_not_of('0'), digits.size());
}

// Adds decimal digits to `value` until it reaches `limit`, past which the
// caller no longer cares how it grows. Zeros in front add nothing, and
// passing them without the multiplication keeps long runs of them fast.
void accumulate(std::uint64_t& value, std::string_view digits, std::uint64_t limit) {
  if (value == 0) digits.remove_prefix(leadingZeros(digits));
  for (const char c : digits) {
    if (value >= limit) return;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
}

// Both terms lie within kCountLimit, so the sum itself cannot overflow.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
  return std::clamp(a + b, -kCountLimit, kCountLimit);
}

ReadStatus scanInteger(Typing& typing, std::int32_t& value) {
  const bool negative = takeSign(typing);
  // Grows no further once beyond every 32-bit value, however many digits
  // follow, and so never overflows.
  constexpr std::uint64_t kBeyond = std::uint64_t{1} << 32;
  std::uint64_t magnitude = 0;
  const bool anyDigit = takeDigits(typing, [&](std::string_view digits) {
                          accumulate(magnitude, digits, kBeyond);
                        }) > 0;
  const std::uint64_t limit = negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
  if (!anyDigit || magnitude > limit) return ReadStatus::Invalid;
  const auto wide = static_cast<std::int64_t>(magnitude);
  value = static_cast<std::int32_t>(negative ? -wide : wide);
  return ReadStatus::Number;
}

// A factor's text cut down to what decides its value: the leading
// significant digits, a sticky 1 standing for any nonzero digit beyond them,
// and the decimal exponent, all in a bounded space.
struct Decimal {
  bool negative = false;
  std::array<char, kKeptDigits> digits{};  // significant digits, no leading zero
  std::size_t kept = 0;                    // how many of `digits` there are
  bool droppedNonZero = false;             // a nonzero digit beyond those kept
  std::int64_t pointAfter = 0;             // the value is 0.digits x 10^pointAfter
};

void addDigits(Decimal& decimal, std::string_view digits, bool beforePoint) {
  if (decimal.kept == 0) {
    // No significant digit yet, but after the point a leading zero moves it.
    const std::size_t zeros = leadingZeros(digits);
    if (!beforePoint) {
      decimal.pointAfter = saturatingAdd(decimal.pointAfter, -static_cast<std::int64_t>(zeros));
    }
    digits.remove_prefix(zeros);
  }
  const std::size_t keep = std::min(digits.size(), kKeptDigits - decimal.kept);
  digits.copy(decimal.digits.data() + decimal.kept, keep);
  decimal.kept += keep;
  if (!decimal.droppedNonZero && digits.find_first_not_of('0', keep) != std::string_view::npos) {
    decimal.droppedNonZero = true;
  }
  if (beforePoint) {
    decimal.pointAfter =
        saturatingAdd(decimal.pointAfter, static_cast<std::int64_t>(digits.size()));
  }
}

// False when an "e" is not followed by a digit.
bool scanExponent(Typing& typing, Decimal& decimal) {
  if (!takeOneOf(typing, "eE")) return true;
  const bool negative = takeSign(typing);
  // Stays below kCountLimit: once this large it no longer changes which
  // double the text names.
  std::uint64_t exponent = 0;
  const bool anyDigit = takeDigits(typing, [&](std::string_view digits) {
                          accumulate(exponent, digits, kCountLimit / 10);
                        }) > 0;
  const auto signedExponent = static_cast<std::int64_t>(exponent);
  decimal.pointAfter =
      saturatingAdd(decimal.pointAfter, negative ? -signedExponent : signedExponent);
  return anyDigit;
}

// Rounds to the nearest float the way the hardware would, but without the
// undefined conversion of a double beyond the float range: such values round
// to the largest float below the midpoint to the next power of two, and to
// infinity from there on.
float narrowToFloat(double value) {
  constexpr double kLargest = std::numeric_limits<float>::max();
  const double overflowAt = std::ldexp(2.0 - std::ldexp(1.0, -24), 127);
  const double magnitude = std::fabs(value);
  if (magnitude <= kLargest) return static_cast<float>(value);
  const float rounded = magnitude >= overflowAt ? std::numeric_limits<float>::infinity()
                                                : static_cast<float>(kLargest);
  return std::signbit(value) ? -rounded : rounded;
}

// The double nearest to the whole decimal; false beyond the double range.
bool toDouble(const Decimal& decimal, double& value) {
  std::string text = decimal.negative ? "-0." : "0.";
  text.append(decimal.digits.data(), decimal.kept);
  if (decimal.kept == 0) text += '0';
  if (decimal.droppedNonZero) text += '1';
  text += 'e';
  text += std::to_string(std::clamp(decimal.pointAfter, -kTextExponentLimit, kTextExponentLimit));
  // Plain C-locale decimal by construction, which strtod takes whole and
  // rounds correctly.
  errno = 0;
  value = std::strtod(text.c_str(), nullptr);
  return !(errno == ERANGE && std::isinf(value));
}

ReadStatus scanFactor(Typing& typing, float& value) {
  Decimal decimal;
  decimal.negative = takeSign(typing);
  std::size_t digits =
      takeDigits(typing, [&](std::string_view run) { addDigits(decimal, run, true); });
  if (takeOneOf(typing, ".")) {
    digits += takeDigits(typing, [&](std::string_view run) { addDigits(decimal, run, false); });
  }
  if (digits == 0 || !scanExponent(typing, decimal)) return ReadStatus::Invalid;
  double wide = 0.0;
  if (!toDouble(decimal, wide)) return ReadStatus::Invalid;
  value = narrowToFloat(wide);
  return ReadStatus::Number;
}

// The frame every read shares: nothing is read once the output is lost, and
// the target changes only when a whole number was read.
template <typename T>
ReadStatus readNumber(Console& console, T& target, ReadStatus (*scan)(Typing&, T&)) {
  Typing typing = typingOf(console);
  if (outputLost(console) || !skipWhiteSpace(typing)) return ReadStatus::EndOfInput;
  T value{};
  const ReadStatus status = scan(typing, value);
  if (outputLost(console)) return ReadStatus::EndOfInput;
  if (status == ReadStatus::Number) target = value;
  return status;
}

}  // namespace

ReadStatus readInteger(Console& console, std::int32_t& target) {
  return readNumber(console, target, scanInteger);
}

ReadStatus readFactor(Console& console, float& target) {
  return readNumber(console, target, scanFactor);
}

void discardRestOfLine(Console& console) {
  Typing typing = typingOf(console);
  while (typing.peek() != kEnd) {
    std::string_view& pending = typing.input.pending;
    const std::size_t lineEnd = pending.find('\n');
    if (lineEnd != std::string_view::npos) {
      pending.remove_prefix(lineEnd + 1);
      return;
    }
    pending = {};
  }
}

}  // namespace loomledger
