#include <array>
#include <iostream>

#include "console/console.h"
#include "console/main_menu.h"
#include "console/terminal.h"
#include "storage/error_text.h"
#include "storage/price_file.h"

int main() {
  // The output is flushed by the readers themselves, and only before a wait.
  std::ios::sync_with_stdio(false);
  static std::array<char, 4096> typed;
  loomledger::Input input;
  input.read = &loomledger::readStandardInput;
  input.buffer = typed;
  loomledger::Console console{input, std::cout, &loomledger::waitForTerminalKey,
                              &loomledger::showSystemText};
  loomledger::runLoomledger(console, loomledger::kPriceFileName);
  int status = 0;
  if (input.error != 0) {
    std::cerr << "loomledger: cannot read the input: " << loomledger::errorText(input.error)
              << '\n';
    status = 1;
  }
  if (loomledger::outputLost(console)) {
    std::cerr << "loomledger: cannot write the output: "
              << loomledger::errorText(console.outputError) << '\n';
    status = 1;
  }
  return status;
}
