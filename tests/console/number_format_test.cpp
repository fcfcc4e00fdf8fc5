/*
 * Checks the two number writers against hand-written tables. formatFactor turns a float into text
 * with two decimals, and formatInteger turns a 32-bit integer into whole decimal text. Each case
 * compares the view of the returned text with the expected string.
 */
#include "console/number_format.h"

#include <gtest/gtest.h>

#include <limits>

namespace loomledger {
namespace {

// Rounding works on the float as stored. 2.675f is stored just below 2.675, so it gives 2.67.
// 1.125f is exact, so its half goes away from zero to 1.13. A negative value that rounds to zero
// keeps its sign, as "-0.00" shows.
TEST(FormatFactor, TwoDecimalsRoundedOnTheStoredValue) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {1.0f, "1.00"},
      {0.9f, "0.90"},
      {-0.5f, "-0.50"},
      {1.25f, "1.25"},
      {0.0f, "0.00"},
      {10.0f, "10.00"},
      {1.125f, "1.13"},
      {0.625f, "0.63"},
      {-0.125f, "-0.13"},
      {0.375f, "0.38"},
      {2.675f, "2.67"},
      {0.005f, "0.00"},
      {1.005f, "1.00"},
      {-0.001f, "-0.00"},
      {1e10f, "10000000000.00"},
      {std::numeric_limits<float>::max(), "340282346638528859811704183484516925440.00"},
      {std::numeric_limits<float>::denorm_min(), "0.00"},
      {kInf, "inf"},
      {-kInf, "-inf"},
      {std::numeric_limits<float>::quiet_NaN(), "nan"},
      {-std::numeric_limits<float>::quiet_NaN(), "-nan"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(formatFactor(c.value).view(), c.text);
  }
}

// The table covers zero, a negative value, and both ends of the int32 range, so the minimum's text
// is checked as well.
TEST(FormatInteger, WholeDecimalWithItsSign) {
  const struct {
    std::int32_t value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {-5, "-5"},
      {1234567, "1234567"},
      {std::numeric_limits<std::int32_t>::max(), "2147483647"},
      {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(formatInteger(c.value).view(), c.text);
  }
}

}  // namespace
}  // namespace loomledger
