// Reads arbitrary text as the keeper's typing, integers and factors in turn,
// the way the menus do, and checks what each read consumes and yields.
#include <cstdint>
#include <string>

#include "console/number_format.h"
#include "console/number_read.h"
#include "fuzz_support.h"
#include "support/read_outcome.h"

namespace loomledger::fuzz {
namespace {

using testing::ReadOutcome;

// One read on the live input, into a target holding the sentinel.
ReadOutcome readNext(Console& console, bool integer) {
  return integer ? testing::readFromSentinel(console, readInteger)
                 : testing::readFromSentinel(console, readFactor);
}

ReadOutcome readAlone(const std::string& text, bool integer) {
  Input in = textInput(text);
  CountedOutput out;
  Console console{in, out.output, nullptr};
  return readNext(console, integer);
}

// `outcome` is that of a read from `from` on in `text`.
void checkRead(const std::string& text, std::size_t from, bool integer,
               const ReadOutcome& outcome) {
  require(outcome.left <= text.size() - from, "a read stays within its input");
  const std::uint32_t untouched = integer ? testing::kIntegerSentinel : testing::kFactorSentinel;
  if (outcome.status != ReadStatus::Number) {
    require(outcome.bits == untouched, "a failed read leaves its target unchanged");
  }
  if (outcome.status == ReadStatus::EndOfInput) {
    require(outcome.left == 0, "only white space was left");
  }
  if (outcome.status != ReadStatus::Number) return;
  // What follows a number never changes it: the consumed text alone reads
  // the same.
  const std::size_t consumed = text.size() - from - outcome.left;
  const ReadOutcome again = readAlone(text.substr(from, consumed), integer);
  require(again.status == ReadStatus::Number && again.bits == outcome.bits,
          "the consumed text alone reads the same");
  if (integer) {
    const auto value = static_cast<std::int32_t>(outcome.bits);
    const ReadOutcome written = readAlone(std::string(formatInteger(value).view()), true);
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
    const ReadOutcome outcome = readNext(console, integer);
    checkRead(text, before, integer, outcome);
    if (outcome.status == ReadStatus::EndOfInput) break;
    // As the menus do after an entry that was not a number.
    if (outcome.status == ReadStatus::Invalid) discardRestOfLine(console);
    require(text.size() - in.pending.size() > before, "every read makes progress");
  }
  return 0;
}
