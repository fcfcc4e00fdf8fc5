#include "console/console.h"

#include "console/number_format.h"

namespace loomledger {

void writeText(Console& console, std::string_view text) { console.out << text; }

void writeInteger(Console& console, std::int32_t value, std::size_t width) {
  console.out << formatInteger(value, width);
}

void writeFactor(Console& console, float value) { console.out << formatFactor(value); }

void waitForKey(Console& console) {
  console.out.flush();
  console.keyPress();
}

}  // namespace loomledger
