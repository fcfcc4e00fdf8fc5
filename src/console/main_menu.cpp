/*
 * Runs the keeper's session. A Ledger holding the price book, the reusable end-price list and the
 * save file path lives for the length of runLoomledger. The main menu loop dispatches each choice
 * to an edit menu, the end-price table or a file action. Edit menus return Leave to come back
 * here, and InputEnded from any of them ends the loop.
 */
#include "console/main_menu.h"

#include "console/edit_menus.h"
#include "console/end_price_table.h"
#include "console/file_actions.h"
#include "console/menu_loop.h"
#include "pricing/end_prices.h"
#include "pricing/price_book.h"

namespace loomledger {

namespace {

// Everything the keeper's session works on, alive until the program ends.
struct Ledger {
  // This refers to runLoomledger's argument, which outlives the Ledger because the Ledger is local
  // to that call.
  const std::filesystem::path& priceFile;
  PriceBook book;
  EndPriceList endPrices;
};

void writeMainMenu(Console& console) {
  writeText(console,
            "What would you like to change?\n"
            "1) Raw Material Costs\n"
            "2) Dye Costs\n"
            "3) Production Costs\n"
            "4) Adjust Buy/Sell Prices\n"
            "5) Show End Prices\n"
            "6) Save Current Prices\n"
            "7) Load Saved Prices\n"
            "8) Quit the Loomledger\n");
}

Flow chooseMainItem(Console& console, Ledger& ledger, std::int32_t choice) {
  switch (choice) {
    case 1:
      return stayUnlessEnded(runRawMaterialMenu(console, ledger.book));
    case 2:
      return stayUnlessEnded(runDyeMenu(console, ledger.book));
    case 3:
      return stayUnlessEnded(runLaborMenu(console, ledger.book));
    case 4:
      return stayUnlessEnded(runAdjustmentMenu(console, ledger.book));
    case 5:
      showEndPrices(console, ledger.book, ledger.endPrices);
      return Flow::Stay;
    case 6:
      savePrices(console, ledger.book, ledger.priceFile);
      return Flow::Stay;
    case 7:
      loadPrices(console, ledger.book, ledger.priceFile);
      return Flow::Stay;
    // runMenuLoop passes only choices 1 to 8, so only choice 8, Quit, lands here and leaves the
    // loop.
    default:
      return Flow::Leave;
  }
}

}  // namespace

void runLoomledger(Console& console, const std::filesystem::path& priceFile) {
  Ledger ledger{priceFile, PriceBook{}, EndPriceList{}};
  writeText(console,
            "Welcome to the Loomledger, the weavery's price book.\n"
            "Made for the keeper of the weavery.\n\n");
  runMenuLoop(console, {.blankLineFirst = false,
                        .choiceCount = 8,
                        .write = writeMainMenu,
                        .choose = [&](Console& c, std::int32_t choice) {
                          return chooseMainItem(c, ledger, choice);
                        }});
  // Output may still be buffered when the loop returns, whether on quitting or at the end of
  // input.
  flushOutput(console);
}

}  // namespace loomledger
