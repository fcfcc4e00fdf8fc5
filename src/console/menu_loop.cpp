/*
 * Shows a menu, reads a numbered choice and hands it to the menu's choose callback until that
 * callback returns something other than Stay.
 */
#include "console/menu_loop.h"

#include "console/number_read.h"

namespace loomledger {

Flow runMenuLoop(Console& console, const Menu& menu) {
  while (true) {
    if (menu.blankLineFirst) writeText(console, "\n");
    menu.write(console);
    std::int32_t choice = 0;
    const ReadStatus status = readInteger(console, choice);
    if (status == ReadStatus::EndOfInput) return Flow::InputEnded;
    if (status == ReadStatus::Invalid) {
      rejectEntry(console);
      continue;
    }
    // A number out of range keeps the rest of its line, so in "9 2" the 2 is read as the next
    // choice.
    if (choice < 1 || choice > menu.choiceCount) {
      writeText(console, kInvalidNumber);
      continue;
    }
    const Flow flow = menu.choose(console, choice);
    if (flow != Flow::Stay) return flow;
  }
}

void rejectEntry(Console& console) {
  discardRestOfLine(console);
  writeText(console, kInvalidNumber);
}

Flow stayUnlessEnded(Flow subMenuFlow) {
  return subMenuFlow == Flow::InputEnded ? Flow::InputEnded : Flow::Stay;
}

}  // namespace loomledger
