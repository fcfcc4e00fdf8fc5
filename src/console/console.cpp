#include "console/console.h"

#include <cerrno>

#include "console/number_format.h"

namespace loomledger {

namespace {

// Called right after every operation on `out`, while errno still tells why a
// write failed. A stream that fails without a system error (a test's) counts
// as an input/output error.
void noteOutputState(Console& console) {
  if (console.out || console.outputError != 0) return;
  console.outputError = errno != 0 ? errno : EIO;
}

}  // namespace

void writeText(Console& console, std::string_view text) {
  console.out << text;
  noteOutputState(console);
}

void writeSystemText(Console& console, std::string_view text) {
  if (console.systemText == nullptr) return writeText(console, text);
  console.systemText(console.out, text);
  noteOutputState(console);
}

void writeInteger(Console& console, std::int32_t value, std::size_t width) {
  writeText(console, formatInteger(value, width));
}

void writeFactor(Console& console, float value) { writeText(console, formatFactor(value)); }

void flushOutput(Console& console) {
  console.out.flush();
  noteOutputState(console);
}

bool outputLost(const Console& console) { return console.outputError != 0; }

void waitForKey(Console& console) {
  flushOutput(console);
  if (!outputLost(console)) console.keyPress();
}

}  // namespace loomledger
