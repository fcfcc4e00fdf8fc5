#include "console/console.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "support/string_output.h"

namespace loomledger {
namespace {

TEST(WriteInteger, RightAlignedNeverCut) {
  const struct {
    std::int32_t value;
    std::size_t width;
    std::string text;
  } cases[] = {
      {0, 0, "0"},
      {-5, 0, "-5"},
      {0, 7, "      0"},
      {-345, 7, "   -345"},
      {1234567, 7, "1234567"},
      {-1234567, 7, "-1234567"},
      {std::numeric_limits<std::int32_t>::min(), 7, "-2147483648"},
      {42, 100, std::string(98, ' ') + "42"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Input in = textInput("");
    testing::StringOutput out;
    Console console{in, out.output, nullptr};
    writeInteger(console, c.value, c.width);
    EXPECT_EQ(out.text(), c.text);
  }
}

std::string gShownAtKeyPress;
const std::string* gWritten = nullptr;
int gKeyPresses = 0;

void noteKeyPress() {
  gShownAtKeyPress = *gWritten;
  ++gKeyPresses;
}

// A pause shows everything before it waits; without a keyboard it does not
// wait, and so leaves the output in its buffer, as a program writing to a
// file or a pipe with no one at a terminal has no reason to hand it on yet.
TEST(WaitForKey, ShowsTheOutputOnlyWhereItWaits) {
  const struct {
    const char* name;
    bool (*keyboardPresent)();
    const char* shown;
    int keyPresses;
  } cases[] = {
      {"keyboard", [] { return true; }, "Press a key\n", 1},
      {"keyboard unknown", nullptr, "Press a key\n", 1},
      {"no keyboard", [] { return false; }, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Input in = textInput("");
    testing::StringOutput out;
    Console console{in, out.output, noteKeyPress, c.keyboardPresent};
    gWritten = &out.written;
    gShownAtKeyPress.clear();
    gKeyPresses = 0;
    writeText(console, "Press a key\n");
    waitForKey(console);
    EXPECT_EQ(gKeyPresses, c.keyPresses);
    EXPECT_EQ(gShownAtKeyPress, c.keyPresses > 0 ? c.shown : "");
    EXPECT_EQ(out.written, c.shown);
  }
}

}  // namespace
}  // namespace loomledger
