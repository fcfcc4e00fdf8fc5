// Reads arbitrary text as the keeper's typing, integers and factors in turn,
// the way the menus do, and checks what each read consumes and yields.
#include <cstdint>
#include <string>

#include "console/number_format.h"
#include "console/number_read.h"
#include "fuzz_support.h"
#include "pricing/bit_cast.h"

namespace loomledger::fuzz {
namespace {

constexpr std::int32_t kSentinel = 0x5A5A5A5A;
constexpr std::uint32_t kSentinelBits = 0x7FC0BEEF;  // a NaN no read can produce

struct Outcome {
  ReadStatus status;
  std::uint32_t bits;  // the target afterwards, as bits
  std::size_t consumed;
};

// One read on the live input, into a target holding the sentinel.
Outcome readNext(Console& console, bool integer) {
  const std::size_t left = console.in.pending.size();
  if (integer) {
    std::int32_t target = kSentinel;
    const ReadStatus status = readInteger(console, target);
    return {status, static_cast<std::uint32_t>(target), left - console.in.pending.size()};
  }
  auto target = bitCast<float>(kSentinelBits);
  const ReadStatus status = readFactor(console, target);
  return {status, bitCast<std::uint32_t>(target), left - console.in.pending.size()};
}

Outcome readAlone(const std::string& text, bool integer) {
  Input in = textInput(text);
  CountedOutput out;
  Console console{in, out.output, nullptr};
  return readNext(console, integer);
}

void checkRead(const std::string& text, std::size_t from, bool integer, const Outcome& outcome) {
  require(from + outcome.consumed <= text.size(), "a read stays within its input");
  const std::uint32_t untouched = integer ? static_cast<std::uint32_t>(kSentinel) : kSentinelBits;
  if (outcome.status != ReadStatus::Number) {
    require(outcome.bits == untouched, "a failed read leaves its target unchanged");
  }
  if (outcome.status == ReadStatus::EndOfInput) {
    require(from + outcome.consumed == text.size(), "only white space was left");
  }
  if (outcome.status != ReadStatus::Number) return;
  // What follows a number never changes it: the consumed text alone reads
  // the same.
  const Outcome again = readAlone(text.substr(from, outcome.consumed), integer);
  require(again.status == ReadStatus::Number && again.bits == outcome.bits,
          "the consumed text alone reads the same");
  if (integer) {
    const auto value = static_cast<std::int32_t>(outcome.bits);
    const Outcome written = readAlone(std::string(formatInteger(value).view()), true);
    require(written.status == ReadStatus::Number && written.bits == outcome.bits,
            "an integer written back reads the same");
  }
}

}  // namespace
}  // namespace loomledger::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace loomledger;
  using namespace loomledger::fuzz;
  const std::string text(reinterpret_cast<const char*>(data), size);
  Input in = textInput(text);
  CountedOutput out;
  Console console{in, out.output, nullptr};
  for (bool integer = true;; integer = !integer) {
    const std::size_t before = text.size() - in.pending.size();
    const Outcome outcome = readNext(console, integer);
    checkRead(text, before, integer, outcome);
    if (outcome.status == ReadStatus::EndOfInput) break;
    // As the menus do after an entry that was not a number.
    if (outcome.status == ReadStatus::Invalid) discardRestOfLine(console);
    require(text.size() - in.pending.size() > before, "every read makes progress");
  }
  return 0;
}
