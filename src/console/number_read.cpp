#include "console/number_read.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ios>
#include <limits>
#include <streambuf>
#include <string>
#include <string_view>

namespace loomledger {

namespace {

constexpr int kEnd = std::char_traits<char>::eof();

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

// The keeper's typing, taken straight from the input's buffer. A character
// is looked at where it lies and taken only once it belongs to the number,
// so nothing is ever put back: some libraries' buffers hold just one
// character for that.
struct Typing {
  Console& console;
  std::streambuf& buffer;
  // Characters known to be buffered: looking at them can neither wait nor
  // meet the end of input. Long numbers are the costly input, and most
  // characters pass through on this count alone.
  std::streamsize buffered = 0;

  // The next character, left in the input.
  int peek() { return buffered > 0 ? buffer.sgetc() : peekBeyondBuffer(); }

  // Takes the character peek() has just shown.
  void skip() {
    buffer.sbumpc();
    --buffered;
  }

  // The next character, consumed.
  int take() {
    const int c = peek();
    if (c != kEnd) skip();
    return c;
  }

  // When nothing is buffered the look is about to wait for the keeper, who
  // must first see the prompt. A terminal reports the end of input only
  // once, so the stream keeps it: the keeper's one Ctrl-D ends the dialogue,
  // and nothing typed after it is read.
  int peekBeyondBuffer() {
    if (console.in.eof()) return kEnd;
    if (buffer.in_avail() <= 0) flushOutput(console);
    const int c = buffer.sgetc();
    if (c == kEnd) {
      console.in.setstate(std::ios::eofbit);
      return kEnd;
    }
    buffered = buffer.in_avail();  // what the look has just buffered
    return c;
  }
};

Typing typingOf(Console& console) { return {console, *console.in.rdbuf()}; }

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

// Consumes a run of digits, handing each one's value to `use`; returns how
// many there were. Long runs are the costly input, so this loop is kept tight.
template <typename Use>
std::size_t takeDigits(Typing& typing, Use use) {
  std::streambuf& buffer = typing.buffer;
  std::size_t count = 0;
  while (isDigit(typing.peek())) {
    // The buffered digits pass with their count in a local, which `use`
    // cannot disturb; the look stops where the buffer does, since beyond it
    // the read may wait for the keeper.
    std::streamsize left = typing.buffered;
    for (int c = buffer.sgetc(); isDigit(c); c = buffer.sgetc()) {
      buffer.sbumpc();
      use(c - '0');
      ++count;
      if (--left == 0) break;
    }
    typing.buffered = left;
  }
  return count;
}

// Both terms lie within kCountLimit, so the sum itself cannot overflow.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
  return std::clamp(a + b, -kCountLimit, kCountLimit);
}

ReadStatus scanInteger(Typing& typing, std::int32_t& value) {
  const bool negative = takeSign(typing);
  // Grows no further once beyond every 32-bit value, however many digits
  // follow; a branch rather than a running minimum keeps long runs fast.
  constexpr std::uint64_t kBeyond = std::uint64_t{1} << 32;
  std::uint64_t magnitude = 0;
  const bool anyDigit = takeDigits(typing, [&](int digit) {
                          if (magnitude < kBeyond) {
                            magnitude = magnitude * 10 + static_cast<std::uint64_t>(digit);
                          }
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

void addDigit(Decimal& decimal, int digit, bool beforePoint) {
  if (decimal.kept == 0 && digit == 0) {
    // No significant digit, but after the point a leading zero moves it.
    if (!beforePoint) decimal.pointAfter = saturatingAdd(decimal.pointAfter, -1);
    return;
  }
  if (decimal.kept < kKeptDigits) {
    decimal.digits[decimal.kept++] = static_cast<char>('0' + digit);
  } else if (digit != 0) {
    decimal.droppedNonZero = true;
  }
  if (beforePoint) decimal.pointAfter = saturatingAdd(decimal.pointAfter, 1);
}

// False when an "e" is not followed by a digit.
bool scanExponent(Typing& typing, Decimal& decimal) {
  if (!takeOneOf(typing, "eE")) return true;
  const bool negative = takeSign(typing);
  std::int64_t exponent = 0;
  const bool anyDigit = takeDigits(typing, [&](int digit) {
                          // Stays below kCountLimit: once this large it no
                          // longer changes which double the text names.
                          if (exponent < kCountLimit / 10) exponent = exponent * 10 + digit;
                        }) > 0;
  decimal.pointAfter = saturatingAdd(decimal.pointAfter, negative ? -exponent : exponent);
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
  std::size_t digits = takeDigits(typing, [&](int digit) { addDigit(decimal, digit, true); });
  if (takeOneOf(typing, ".")) {
    digits += takeDigits(typing, [&](int digit) { addDigit(decimal, digit, false); });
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
  for (int c = typing.take(); c != kEnd && c != '\n'; c = typing.take()) {
  }
}

}  // namespace loomledger
