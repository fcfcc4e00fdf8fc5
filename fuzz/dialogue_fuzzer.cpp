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

// The most one typed byte can bring forth: the whole end-price table for a
// "5" at the very end of the input, and then some.
constexpr std::size_t kOutputPerByte = 8192;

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
  fuzz::require(out.str().size() <= kOutputPerByte * (size + 1), "output in proportion to input");
  return 0;
}
