#include <array>
#include <string_view>

#include "console/console.h"
#include "console/main_menu.h"
#include "console/output.h"
#include "console/terminal.h"
#include "storage/error_text.h"
#include "storage/price_file.h"

namespace {

// Says on standard error which way the dialogue was lost, in one write.
// Through the program's own output rather than a C++ stream: the streams
// and their locales would be the web edition's largest part, for this
// line alone.
void reportLoss(std::string_view what, int error) {
  std::array<char, 256> text{};
  loomledger::Output report;
  report.write = &loomledger::writeStandardError;
  report.buffer = text;
  loomledger::writeOutput(report, "loomledger: cannot ");
  loomledger::writeOutput(report, what);
  loomledger::writeOutput(report, ": ");
  loomledger::writeOutput(report, loomledger::errorText(error));
  loomledger::writeOutput(report, "\n");
  loomledger::flushOutput(report);
}

}  // namespace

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
    reportLoss("read the input", input.error);
    status = 1;
  }
  if (output.error != 0) {
    reportLoss("write the output", output.error);
    status = 1;
  }
  return status;
}
