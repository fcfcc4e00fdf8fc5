// Arbitrary bytes as the price file: loading takes what the file holds,
// and what is saved from it loads back to the same image.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "storage/price_file.h"
#include "storage/price_image.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  loomledger::fuzz::enterScratchDirectory();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace loomledger;
  using fuzz::require;
  std::ofstream(std::string(kPriceFileName), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  PriceBook loaded;
  std::string reason;
  require(loadPriceFile(kPriceFileName, loaded, reason), "a readable file loads");
  const PriceImage first = encodePriceBook(loaded);
  PriceImage expected = encodePriceBook(PriceBook{});
  std::copy_n(data, std::min(size, kPriceImageSize), expected.begin());
  require(first == expected, "the file's leading bytes, the rest as before");
  require(savePriceFile(kPriceFileName, loaded, reason), "the scratch directory is writable");
  PriceBook reloaded;
  require(loadPriceFile(kPriceFileName, reloaded, reason), "a saved file loads");
  require(encodePriceBook(reloaded) == first, "a saved book loads back bit for bit");
  return 0;
}
