/*
 * Runs the whole program, or a single menu, on typed text fed through an ArrivingInput, and
 * captures everything written in a StringOutput. Each public overload builds its ArrivingInput on
 * its own stack frame, and the ArrivingInput must outlive the run because its Input reads back
 * through a pointer to it and its buffer. Key-press pauses go to a shared counter that returns at
 * once.
 */
#include "support/dialogue.h"

#include "console/main_menu.h"
#include "storage/price_file.h"
#include "support/arriving_input.h"
#include "support/string_output.h"
#include "support/temp_dir.h"

namespace loomledger::testing {

namespace {
// Counts the key presses since the last dialogue run began. runMenuOn never resets it.
int gKeyPresses = 0;

void countKeyPress() { ++gKeyPresses; }

std::string runDialogueOn(Input& in, int* pauses) {
  gKeyPresses = 0;
  StringOutput out;
  Console console{in, out.output, &countKeyPress};
  // A fresh folder for each run, so the price file is absent at start-up whatever folder the tests
  // run in.
  const TempDir dir;
  runLoomledger(console, dir.path / kPriceFileName);
  // Read only after the run ends, so it holds this run's pauses alone.
  if (pauses != nullptr) *pauses = gKeyPresses;
  return out.text();
}

std::string runMenuOn(Flow (*menu)(Console&, PriceBook&), PriceBook& book, Input& in) {
  StringOutput out;
  Console console{in, out.output, &countKeyPress};
  menu(console, book);
  return out.text();
}

// The first entry of kArrivals, used by the overloads that take no Arrival.
constexpr Arrival kAllAtOnce = kArrivals[0];

}  // namespace

std::string runDialogue(const std::string& input, int* pauses) {
  ArrivingInput arriving(input, kAllAtOnce.piece, kAllAtOnce.bufferSize);
  return runDialogueOn(arriving.input, pauses);
}

std::string runDialogue(const std::string& input, const Arrival& arrival) {
  ArrivingInput arriving(input, arrival.piece, arrival.bufferSize);
  return runDialogueOn(arriving.input, nullptr);
}

std::string runMenu(Flow (*menu)(Console&, PriceBook&), PriceBook& book, const std::string& input) {
  ArrivingInput arriving(input, kAllAtOnce.piece, kAllAtOnce.bufferSize);
  return runMenuOn(menu, book, arriving.input);
}

std::string runMenu(Flow (*menu)(Console&, PriceBook&), PriceBook& book, const std::string& input,
                    const Arrival& arrival) {
  ArrivingInput arriving(input, arrival.piece, arrival.bufferSize);
  return runMenuOn(menu, book, arriving.input);
}

}  // namespace loomledger::testing
