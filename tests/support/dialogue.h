// Driving the program's dialogue from strings, and the texts it always shows.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "console/menu_loop.h"
#include "pricing/price_book.h"

namespace loomledger::testing {

inline constexpr std::string_view kBanner =
    "Welcome to the Loomledger, the weavery's price book.\n"
    "Made for the keeper of the weavery.\n\n";

inline constexpr std::string_view kMainMenu =
    "What would you like to change?\n"
    "1) Raw Material Costs\n"
    "2) Dye Costs\n"
    "3) Production Costs\n"
    "4) Adjust Buy/Sell Prices\n"
    "5) Show End Prices\n"
    "6) Save Current Prices\n"
    "7) Load Saved Prices\n"
    "8) Quit the Loomledger\n";

inline constexpr std::string_view kInvalid = "\nThat is an invalid number. Please try again.\n";

// A session as a driving program or the keeper goes through it: each line is
// typed only once the text before it is shown, the value prompts included,
// which end without a line end. A program that kept its output back while
// it waits would wait for ever.
inline constexpr struct {
  const char* shown;
  const char* typed;
} kPromptedSession[] = {
    {"8) Quit the Loomledger\n", "1\n"},
    {"4) Return to Main Menu\n", "1\n"},
    {"New Hemp price: ", "12\n"},
    {"1) Hemp : 12\n", "4\n"},
    {"8) Quit the Loomledger\n", "4\n"},
    {"3) Return to Main Menu\n", "2\n"},
    {"New Selling adjustment (in decimal format): ", "1.5\n"},
    {"2) Selling : 1.50\n", "3\n"},
    {"8) Quit the Loomledger\n", "8\n"},
};

// The whole output of a run from start-up with `input` as the keeper's
// typing; key-press pauses return at once and are counted in `pauses`. The
// price file is kept in a fresh folder of the run's own, so the run starts
// without one whatever folder the tests run in.
std::string runDialogue(const std::string& input, int* pauses = nullptr);

// Runs one menu on `book` with `input` as the keeper's typing; returns its
// output.
std::string runMenu(Flow (*menu)(Console&, PriceBook&), PriceBook& book, const std::string& input);

}  // namespace loomledger::testing
