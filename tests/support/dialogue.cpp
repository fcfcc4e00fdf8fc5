#include "support/dialogue.h"

#include <algorithm>
#include <vector>

#include "console/main_menu.h"
#include "storage/price_file.h"
#include "support/string_output.h"
#include "support/temp_dir.h"

namespace loomledger::testing {

namespace {
int gKeyPresses = 0;

void countKeyPress() { ++gKeyPresses; }

// The typing `text`, which must outlive it, handed over as `arrival` says.
struct ArrivingInput {
  ArrivingInput(std::string_view text, const Arrival& arrival)
      : rest(text), piece(arrival.piece), buffer(arrival.bufferSize) {
    if (piece == 0) {
      input = textInput(text);
      return;
    }
    input.read = readPiece;
    input.source = this;
    input.buffer = buffer;
  }
  ArrivingInput(const ArrivingInput&) = delete;
  ArrivingInput& operator=(const ArrivingInput&) = delete;

  static std::ptrdiff_t readPiece(void* source, char* data, std::size_t size) {
    auto& arriving = *static_cast<ArrivingInput*>(source);
    const std::size_t count = std::min({arriving.piece, size, arriving.rest.size()});
    arriving.rest.copy(data, count);
    arriving.rest.remove_prefix(count);
    return static_cast<std::ptrdiff_t>(count);
  }

  std::string_view rest;  // not yet handed over
  std::size_t piece;
  std::vector<char> buffer;
  Input input;
};

std::string runDialogueOn(Input& in, int* pauses) {
  gKeyPresses = 0;
  StringOutput out;
  Console console{in, out.output, &countKeyPress};
  const TempDir dir;
  runLoomledger(console, dir.path / kPriceFileName);
  if (pauses != nullptr) *pauses = gKeyPresses;
  return out.text();
}

std::string runMenuOn(Flow (*menu)(Console&, PriceBook&), PriceBook& book, Input& in) {
  StringOutput out;
  Console console{in, out.output, &countKeyPress};
  menu(console, book);
  return out.text();
}

constexpr Arrival kAllAtOnce = kArrivals[0];

}  // namespace

std::string runDialogue(const std::string& input, int* pauses) {
  ArrivingInput arriving(input, kAllAtOnce);
  return runDialogueOn(arriving.input, pauses);
}

std::string runDialogue(const std::string& input, const Arrival& arrival) {
  ArrivingInput arriving(input, arrival);
  return runDialogueOn(arriving.input, nullptr);
}

std::string runMenu(Flow (*menu)(Console&, PriceBook&), PriceBook& book, const std::string& input) {
  ArrivingInput arriving(input, kAllAtOnce);
  return runMenuOn(menu, book, arriving.input);
}

std::string runMenu(Flow (*menu)(Console&, PriceBook&), PriceBook& book, const std::string& input,
                    const Arrival& arrival) {
  ArrivingInput arriving(input, arrival);
  return runMenuOn(menu, book, arriving.input);
}

}  // namespace loomledger::testing
