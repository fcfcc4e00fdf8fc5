#include <array>
#include <iostream>

#include "console/console.h"
#include "console/main_menu.h"
#include "console/terminal.h"
#include "storage/error_text.h"
#include "storage/price_file.h"

int main() {
  static std::array<char, 4096> typed;
  loomledger::Input input;
  input.read = &loomledger::readStandardInput;
  input.buffer = typed;
  // Large enough that a table and more go out in one write; the dialogue
  // flushes it itself, whenever it may wait and at its end.
  static std::array<char, std::size_t{64} * 1024> shown;
  loomledger::Output output;
  output.write = &loomledger::writeStandardOutput;
  output.buffer = shown;
  loomledger::Console console{input, output, &loomledger::waitForTerminalKey,
                              &loomledger::terminalKeyboardPresent};
  loomledger::runLoomledger(console, loomledger::kPriceFileName);
  int status = 0;
  if (input.error != 0) {
    std::cerr << "loomledger: cannot read the input: " << loomledger::errorText(input.error)
              << '\n';
    status = 1;
  }
  if (output.error != 0) {
    std::cerr << "loomledger: cannot write the output: " << loomledger::errorText(output.error)
              << '\n';
    status = 1;
  }
  return status;
}
