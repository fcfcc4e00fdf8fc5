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

}  // namespace
}  // namespace loomledger
