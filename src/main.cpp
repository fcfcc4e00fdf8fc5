#include <cstring>
#include <iostream>

#include "console/console.h"
#include "console/main_menu.h"
#include "console/terminal.h"

int main() {
  // The readers flush the output themselves, and only before a wait; tied or
  // synchronised with C's streams, every character read would flush it.
  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);
  loomledger::Console console{std::cin, std::cout, &loomledger::waitForTerminalKey,
                              &loomledger::showSystemText};
  loomledger::runLoomledger(console);
  if (loomledger::outputLost(console)) {
    std::cerr << "loomledger: cannot write the output: " << std::strerror(console.outputError)
              << '\n';
    return 1;
  }
  return 0;
}
