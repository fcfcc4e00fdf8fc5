#include "console/number_read.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace loomledger {

namespace {

bool isDigit(int c) { return c >= '0' && c <= '9'; }

bool isSpace(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// False when only white space remained before the end of input.
bool skipWhiteSpace(std::istream& in) {
  while (isSpace(in.peek())) in.get();
  return in.peek() != std::char_traits<char>::eof();
}

// Appends the next character to `text` when it is one of `accepted`.
bool takeOneOf(std::istream& in, std::string_view accepted, std::string& text) {
  const int c = in.peek();
  if (c == std::char_traits<char>::eof() ||
      accepted.find(static_cast<char>(c)) == std::string_view::npos) {
    return false;
  }
  text += static_cast<char>(in.get());
  return true;
}

std::size_t takeDigits(std::istream& in, std::string& text) {
  std::size_t count = 0;
  for (; isDigit(in.peek()); ++count) text += static_cast<char>(in.get());
  return count;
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

}  // namespace

ReadStatus readInteger(Console& console, std::int32_t& target) {
  console.out.flush();
  std::istream& in = console.in;
  if (!skipWhiteSpace(in)) return ReadStatus::EndOfInput;
  std::string text;
  takeOneOf(in, "+-", text);
  if (takeDigits(in, text) == 0) return ReadStatus::Invalid;
  // from_chars takes no plus sign.
  const std::size_t start = text.front() == '+' ? 1 : 0;
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return ReadStatus::Invalid;
  target = value;
  return ReadStatus::Number;
}

ReadStatus readFactor(Console& console, float& target) {
  console.out.flush();
  std::istream& in = console.in;
  if (!skipWhiteSpace(in)) return ReadStatus::EndOfInput;
  std::string text;
  takeOneOf(in, "+-", text);
  std::size_t digits = takeDigits(in, text);
  if (takeOneOf(in, ".", text)) digits += takeDigits(in, text);
  if (digits == 0) return ReadStatus::Invalid;
  if (takeOneOf(in, "eE", text)) {
    takeOneOf(in, "+-", text);
    if (takeDigits(in, text) == 0) return ReadStatus::Invalid;
  }
  // The text is plain C-locale decimal by construction, which strtod takes whole.
  errno = 0;
  const double value = std::strtod(text.c_str(), nullptr);
  if (errno == ERANGE && std::isinf(value)) return ReadStatus::Invalid;
  target = narrowToFloat(value);
  return ReadStatus::Number;
}

void discardRestOfLine(Console& console) {
  console.in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
}

}  // namespace loomledger
