#include "console/console.h"

#include <charconv>

#include "console/number_format.h"

namespace loomledger {

namespace {

// How many characters `value` takes in decimal, its minus sign included.
std::size_t decimalLength(std::int32_t value) {
  std::size_t length = value < 0 ? 2 : 1;
  const auto magnitude = static_cast<std::uint32_t>(value);
  for (std::uint32_t rest = value < 0 ? 0u - magnitude : magnitude; rest >= 10; rest /= 10) {
    ++length;
  }
  return length;
}

}  // namespace

void writeInteger(Console& console, std::int32_t value, std::size_t width) {
  Output& out = console.out;
  const std::size_t digits = decimalLength(value);
  const std::size_t padding = width > digits ? width - digits : 0;
  if (out.error == 0 && out.buffer.size() - out.used >= padding + digits) {
    // The table's 420,000 numbers a session go straight into the buffer,
    // with no copy to make.
    writeRepeated(out, ' ', padding);
    std::to_chars(out.buffer.data() + out.used, out.buffer.data() + out.buffer.size(), value);
    out.used += digits;
    return;
  }
  writeRepeated(out, ' ', padding);
  writeOutput(out, formatInteger(value).view());
}

void writeFactor(Console& console, float value) {
  writeOutput(console.out, formatFactor(value).view());
}

void flushOutput(Console& console) { flushOutput(console.out); }

bool outputLost(const Console& console) { return console.out.error != 0; }

void waitForKey(Console& console) {
  if (console.keyboardPresent != nullptr && !console.keyboardPresent()) return;
  flushOutput(console);
  if (!outputLost(console)) console.keyPress();
}

}  // namespace loomledger
