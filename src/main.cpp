#include <iostream>

#include "console/console.h"
#include "console/main_menu.h"
#include "console/terminal.h"

int main() {
  loomledger::Console console{std::cin, std::cout, &loomledger::waitForTerminalKey};
  loomledger::runLoomledger(console);
  return 0;
}
