#include "support/dialogue.h"

#include "console/main_menu.h"
#include "storage/price_file.h"
#include "support/string_output.h"
#include "support/temp_dir.h"

namespace loomledger::testing {

namespace {
int gKeyPresses = 0;

void countKeyPress() { ++gKeyPresses; }

}  // namespace

std::string runDialogue(const std::string& input, int* pauses) {
  gKeyPresses = 0;
  Input in = textInput(input);
  StringOutput out;
  Console console{in, out.output, &countKeyPress};
  const TempDir dir;
  runLoomledger(console, dir.path / kPriceFileName);
  if (pauses != nullptr) *pauses = gKeyPresses;
  return out.text();
}

std::string runMenu(Flow (*menu)(Console&, PriceBook&), PriceBook& book, const std::string& input) {
  Input in = textInput(input);
  StringOutput out;
  Console console{in, out.output, &countKeyPress};
  menu(console, book);
  return out.text();
}

}  // namespace loomledger::testing
