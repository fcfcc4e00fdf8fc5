#include "console/file_actions.h"

#include <string>

#include "storage/price_file.h"

namespace loomledger {

namespace {

void writeFailure(Console& console, std::string_view what, const std::string& reason) {
  writeText(console, what);
  writeText(console, reason);
  writeText(console, ".\n\n");
}

}  // namespace

void savePrices(Console& console, const PriceBook& book, const std::filesystem::path& file) {
  // The save is the one choice seen outside the program: it is not made once
  // the output is lost, and the output may be buffered, so make sure of it.
  flushOutput(console);
  if (outputLost(console)) return;
  std::string reason;
  if (savePriceFile(file, book, reason)) {
    writeText(console, "File opened; data saved.\n\n");
  } else {
    writeFailure(console, "File not saved: ", reason);
  }
}

void loadPrices(Console& console, PriceBook& book, const std::filesystem::path& file) {
  std::string reason;
  if (loadPriceFile(file, book, reason)) {
    writeText(console, "File opened; saved data restored.\n\n");
  } else {
    writeFailure(console, "File not loaded: ", reason);
  }
}

}  // namespace loomledger
