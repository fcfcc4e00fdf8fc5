#include "support/dialogue.h"

#include <sstream>

#include "console/main_menu.h"

namespace loomledger::testing {

namespace {
int gKeyPresses = 0;

void countKeyPress() { ++gKeyPresses; }

}  // namespace

std::string runDialogue(const std::string& input, int* pauses) {
  gKeyPresses = 0;
  Input in = textInput(input);
  std::ostringstream out;
  Console console{in, out, &countKeyPress};
  runLoomledger(console);
  if (pauses != nullptr) *pauses = gKeyPresses;
  return out.str();
}

std::string runMenu(Flow (*menu)(Console&, PriceBook&), PriceBook& book, const std::string& input) {
  Input in = textInput(input);
  std::ostringstream out;
  Console console{in, out, &countKeyPress};
  menu(console, book);
  return out.str();
}

}  // namespace loomledger::testing
