// The number readers and writers against their references, as the suite's
// differential tests compare them: the input itself read as typing, and the
// same generators driven by its bytes.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "fuzz_support.h"
#include "support/number_cases.h"

namespace loomledger::fuzz {
namespace {

void requireAgreement(const std::optional<std::string>& difference) {
  if (difference) std::fprintf(stderr, "%s\n", difference->c_str());
  require(!difference, "the program agrees with its reference");
}

}  // namespace
}  // namespace loomledger::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace loomledger::testing;
  using loomledger::fuzz::requireAgreement;
  for (const std::size_t piece : {std::size_t{0}, std::size_t{1}}) {
    const Typing typing{std::string(reinterpret_cast<const char*>(data), size), piece};
    requireAgreement(readIntegerDiffers(typing));
    if (kGlibc) requireAgreement(readFactorDiffers(typing));
  }
  Draw draw = bytesDraw(data, size);
  requireAgreement(readIntegerDiffers(integerTyping(draw)));
  // Drawn even where it is not compared, so that the draws after it are the
  // same on every C library.
  const Typing factor = factorTyping(draw);
  if (kGlibc) requireAgreement(readFactorDiffers(factor));
  requireAgreement(writeFactorDiffers(factorToWrite(draw)));
  requireAgreement(writeIntegerDiffers(integerField(draw)));
  return 0;
}
