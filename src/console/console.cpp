#include "console/console.h"

#include "console/number_format.h"

namespace loomledger {

void writeInteger(Console& console, std::int32_t value, std::size_t width) {
  const NumberText text = formatInteger(value);
  if (width > text.size) writeRepeated(console.out, ' ', width - text.size);
  writeOutput(console.out, text.view());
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
