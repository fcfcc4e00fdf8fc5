// Arbitrary bytes as everything the keeper types, from start-up on. The
// dialogue must end when the input does, and its output must stay in
// proportion to the input: no input may make a menu repeat without end.
//
// The first byte says how the typing arrives: in pieces of 1 to 16 bytes
// (its low four bits, plus one), as a pipe or a terminal may hand it over,
// and, where its top bit is set, with the read failing part-way (bits 4 to
// 6 say after how many eighths of the text). Nothing may be read after a
// failed read.
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "console/main_menu.h"
#include "fuzz_support.h"
#include "storage/price_file.h"
#include "support/arriving_input.h"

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
  if (size == 0) return 0;
  const std::uint8_t how = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  testing::ArrivingInput typing(text, (how & 0x0f) + 1u, 16);
  if ((how & 0x80) != 0) typing.failAfter = text.size() * ((how >> 4) & 7u) / 8;
  // Each run starts without a saved file, so it depends on its input alone.
  std::filesystem::remove_all(std::string(kPriceFileName));
  Input& in = typing.input;
  fuzz::CountedOutput out;
  Console console{in, out.output, &noKeyToWaitFor};
  runLoomledger(console, kPriceFileName);
  fuzz::require(out.written() <= kStartUp + kMostPerChoice * ((size + 1) / 2),
                "output in proportion to input");
  fuzz::require(!typing.readAfterFailure, "nothing is read after a failed read");
  fuzz::require(typing.failed == (in.error == EIO), "a failed read is kept");
  return 0;
}
