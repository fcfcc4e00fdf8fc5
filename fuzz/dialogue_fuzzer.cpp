// Arbitrary bytes as everything the keeper types, from start-up on. The
// dialogue must end when the input does, and its output must stay in
// proportion to the input: no input may make a menu repeat without end.
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>

#include "console/main_menu.h"
#include "fuzz_support.h"
#include "storage/price_file.h"

namespace {

// What the start-up writes before any input: the banner and the main menu.
constexpr std::size_t kStartUp = 288;
// The most one choice can bring forth: the end-price table with every figure
// at its widest (some 2,200 bytes) and the menu after it. A choice takes two
// bytes, itself and what ends it, but the last in the input only one.
constexpr std::size_t kMostPerChoice = 3000;

void noKeyToWaitFor() {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  loomledger::fuzz::enterScratchDirectory();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace loomledger;
  // Each run starts without a saved file, so it depends on its input alone.
  std::filesystem::remove_all(std::string(kPriceFileName));
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::ostringstream out;
  Console console{in, out, &noKeyToWaitFor};
  runLoomledger(console);
  fuzz::require(out.str().size() <= kStartUp + kMostPerChoice * ((size + 1) / 2),
                "output in proportion to input");
  return 0;
}
