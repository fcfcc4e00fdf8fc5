#include "console/number_read.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "pricing/bit_cast.h"
#include "support/arriving_input.h"
#include "support/string_output.h"

namespace loomledger {
namespace {

constexpr std::int32_t kUntouched = 4242;
constexpr float kUntouchedFactor = 42.5f;

template <typename T>
struct ReadCase {
  std::string input;
  ReadStatus status;
  T value;           // the target afterwards
  const char* left;  // what remains in the input
};

template <typename T, typename Reader>
void checkRead(const ReadCase<T>& c, T initial, Reader read) {
  SCOPED_TRACE(c.input.substr(0, 60));
  // All at once, and a byte at a time, as a terminal may hand it over, so
  // that every number is read across the ends of the input's buffer.
  for (const std::size_t piece : {std::size_t{0}, std::size_t{1}}) {
    SCOPED_TRACE(piece == 0 ? "all at once" : "a byte at a time");
    testing::ArrivingInput arriving(c.input, piece, 1);
    testing::StringOutput out;
    Console console{arriving.input, out.output, nullptr};
    T target = initial;
    EXPECT_EQ(read(console, target), c.status);
    EXPECT_EQ(target, c.value);
    EXPECT_EQ(std::string(arriving.input.pending) + std::string(arriving.rest), c.left);
  }
}

TEST(ReadInteger, FollowsTheDecimalGrammar) {
  const ReadCase<std::int32_t> cases[] = {
      {"12\n", ReadStatus::Number, 12, "\n"},
      {"  \n\t -5 rest", ReadStatus::Number, -5, " rest"},
      {"+7\n", ReadStatus::Number, 7, "\n"},
      {"0x12\n", ReadStatus::Number, 0, "x12\n"},
      {"1 2\n", ReadStatus::Number, 1, " 2\n"},
      {"3.5\n", ReadStatus::Number, 3, ".5\n"},
      {"007", ReadStatus::Number, 7, ""},
      {"2147483647\n", ReadStatus::Number, 2147483647, "\n"},
      {"-2147483648\n", ReadStatus::Number, std::numeric_limits<std::int32_t>::min(), "\n"},
      {"00000000000000000000042\n", ReadStatus::Number, 42, "\n"},
      // A line end saved as CR LF is white space like any other.
      {"\r\n\v\f12\r\n", ReadStatus::Number, 12, "\r\n"},
      {"5\xff", ReadStatus::Number, 5, "\xff"},
  };
  for (const auto& c : cases) checkRead(c, kUntouched, readInteger);
}

TEST(ReadInteger, FailureLeavesTargetUnchanged) {
  const ReadCase<std::int32_t> cases[] = {
      {"abc\n", ReadStatus::Invalid, kUntouched, "abc\n"},
      {"-\n", ReadStatus::Invalid, kUntouched, "\n"},
      {"+x\n", ReadStatus::Invalid, kUntouched, "x\n"},
      {"- 5\n", ReadStatus::Invalid, kUntouched, " 5\n"},
      {"2147483648\n", ReadStatus::Invalid, kUntouched, "\n"},
      {"-2147483649\n", ReadStatus::Invalid, kUntouched, "\n"},
      // A bound followed by more digits, which a reader that stopped growing
      // the number at 2^31 would take for the bound itself.
      {"-21474836480\n", ReadStatus::Invalid, kUntouched, "\n"},
      {"99999999999999999999999\n", ReadStatus::Invalid, kUntouched, "\n"},
      // One sign only: a second is not part of the number.
      {"--5\n", ReadStatus::Invalid, kUntouched, "-5\n"},
      {"+-5\n", ReadStatus::Invalid, kUntouched, "-5\n"},
      {"-+5\n", ReadStatus::Invalid, kUntouched, "+5\n"},
      // Past 64 bits, where a running value that wrapped would read 5 or 0.
      {"18446744073709551621\n", ReadStatus::Invalid, kUntouched, "\n"},
      {"-18446744073709551621\n", ReadStatus::Invalid, kUntouched, "\n"},
      {"18446744073709551616\n", ReadStatus::Invalid, kUntouched, "\n"},
      {"36893488147419103237\n", ReadStatus::Invalid, kUntouched, "\n"},
      // A byte beyond ASCII is an ordinary character, never white space nor
      // the end of the input: 0xFF read as a signed char is -1, EOF's value.
      {"\xff"
       "5\n",
       ReadStatus::Invalid, kUntouched,
       "\xff"
       "5\n"},
      {"\x80"
       "5\n",
       ReadStatus::Invalid, kUntouched,
       "\x80"
       "5\n"},
      {"\x85"
       "5\n",
       ReadStatus::Invalid, kUntouched,
       "\x85"
       "5\n"},
      {"\xa0"
       "5\n",
       ReadStatus::Invalid, kUntouched,
       "\xa0"
       "5\n"},
      {"-\xff"
       "5\n",
       ReadStatus::Invalid, kUntouched,
       "\xff"
       "5\n"},
      {"", ReadStatus::EndOfInput, kUntouched, ""},
      {" \n\n  ", ReadStatus::EndOfInput, kUntouched, ""},
      {"\r\n\r\n", ReadStatus::EndOfInput, kUntouched, ""},
  };
  for (const auto& c : cases) checkRead(c, kUntouched, readInteger);
}

TEST(ReadFactor, FollowsTheDecimalGrammar) {
  const ReadCase<float> cases[] = {
      {"1.5\n", ReadStatus::Number, 1.5f, "\n"},
      {"  .5\n", ReadStatus::Number, 0.5f, "\n"},
      {"5.\n", ReadStatus::Number, 5.0f, "\n"},
      {"-0.9\n", ReadStatus::Number, -0.9f, "\n"},
      {"+2\n", ReadStatus::Number, 2.0f, "\n"},
      {"1e1\n", ReadStatus::Number, 10.0f, "\n"},
      {"2.5E-1x", ReadStatus::Number, 0.25f, "x"},
      {"1e+2\n", ReadStatus::Number, 100.0f, "\n"},
      {"1.2.3\n", ReadStatus::Number, 1.2f, ".3\n"},
      {"0x1p3\n", ReadStatus::Number, 0.0f, "x1p3\n"},
      {"1e-50\n", ReadStatus::Number, 0.0f, "\n"},
      {"1e-40\n", ReadStatus::Number, bitCast<float>(0x000116C2u), "\n"},  // subnormal
      {"1e39\n", ReadStatus::Number, std::numeric_limits<float>::infinity(), "\n"},
      {"-1e300\n", ReadStatus::Number, -std::numeric_limits<float>::infinity(), "\n"},
      {"3.4028235e38\n", ReadStatus::Number, std::numeric_limits<float>::max(), "\n"},
      {"1.5e-400\n", ReadStatus::Number, 0.0f, "\n"},
      // 1 + 2^-24 + 2^-60 rounds up to 1 + 2^-23 when read straight into a
      // float, but the double rounds it to 1 + 2^-24, a tie that then goes
      // to even: 1.
      {"1.000000059604644776130323856\n", ReadStatus::Number, 1.0f, "\n"},
      // Digits beyond any integer type, in the number and in its exponent,
      // where a wrapped exponent would read 1e5 or 1e-5.
      {"18446744073709551621\n", ReadStatus::Number, 0x1p64f, "\n"},
      {"1000000000000000000000000000000e-30\n", ReadStatus::Number, 1.0f, "\n"},
      {"1e-18446744073709551621\n", ReadStatus::Number, 0.0f, "\n"},
      {"\r\n1.5\r\n", ReadStatus::Number, 1.5f, "\r\n"},
      {"2.\xff", ReadStatus::Number, 2.0f, "\xff"},
  };
  for (const auto& c : cases) checkRead(c, kUntouchedFactor, readFactor);
}

TEST(ReadFactor, FailureLeavesTargetUnchanged) {
  const ReadCase<float> cases[] = {
      {"abc\n", ReadStatus::Invalid, kUntouchedFactor, "abc\n"},
      {".\n", ReadStatus::Invalid, kUntouchedFactor, "\n"},
      {"-.x\n", ReadStatus::Invalid, kUntouchedFactor, "x\n"},
      {"1e\n", ReadStatus::Invalid, kUntouchedFactor, "\n"},
      {"1e+x\n", ReadStatus::Invalid, kUntouchedFactor, "x\n"},
      {"1e400\n", ReadStatus::Invalid, kUntouchedFactor, "\n"},
      {"1e18446744073709551621\n", ReadStatus::Invalid, kUntouchedFactor, "\n"},
      // One sign only, before the number and in the exponent.
      {"--5\n", ReadStatus::Invalid, kUntouchedFactor, "-5\n"},
      {"+-5\n", ReadStatus::Invalid, kUntouchedFactor, "-5\n"},
      {"1e--5\n", ReadStatus::Invalid, kUntouchedFactor, "-5\n"},
      {"1e+-5\n", ReadStatus::Invalid, kUntouchedFactor, "-5\n"},
      {"inf\n", ReadStatus::Invalid, kUntouchedFactor, "inf\n"},
      {"nan\n", ReadStatus::Invalid, kUntouchedFactor, "nan\n"},
      {"\xff"
       "1\n",
       ReadStatus::Invalid, kUntouchedFactor,
       "\xff"
       "1\n"},
      {"\xa0"
       "1\n",
       ReadStatus::Invalid, kUntouchedFactor,
       "\xa0"
       "1\n"},
      {".\xff", ReadStatus::Invalid, kUntouchedFactor, "\xff"},
      {"1e\xff", ReadStatus::Invalid, kUntouchedFactor, "\xff"},
      {"\n \n", ReadStatus::EndOfInput, kUntouchedFactor, ""},
      {"\r\n", ReadStatus::EndOfInput, kUntouchedFactor, ""},
  };
  for (const auto& c : cases) checkRead(c, kUntouchedFactor, readFactor);
}

// The halfway point between the doubles 1 + 2^-24 and 1 + 2^-24 + 2^-52; the
// first is itself halfway between the floats 1 and 1 + 2^-23.
constexpr char kDoubleTie[] = "1.00000005960464488641292746251565404236316680908203125";

// However long the text, the value is that of the whole of it, rounded once
// to a double and then narrowed.
TEST(ReadFactor, EveryDigitOfALongTextCounts) {
  const std::string zeros(100'000, '0');
  const std::string nines(100'000, '9');
  const ReadCase<float> cases[] = {
      // The tie goes to the even double 1 + 2^-24, then to the even float 1;
      // a nonzero digit far beyond the tie lifts the double, and so the float.
      {kDoubleTie + zeros + "\n", ReadStatus::Number, 1.0f, "\n"},
      {kDoubleTie + zeros + "1\n", ReadStatus::Number, std::nextafter(1.0f, 2.0f), "\n"},
      {zeros + "2.5" + zeros + "\n", ReadStatus::Number, 2.5f, "\n"},
      {"0." + zeros + "25e100002\n", ReadStatus::Number, 25.0f, "\n"},
      {"25" + zeros + "e-100000\n", ReadStatus::Number, 25.0f, "\n"},
      {"1e-" + nines + "\n", ReadStatus::Number, 0.0f, "\n"},
      {"0e" + nines + "\n", ReadStatus::Number, 0.0f, "\n"},
      {"1e" + zeros + "3\n", ReadStatus::Number, 1000.0f, "\n"},
      // An endless exponent is beyond the double range.
      {"1e" + nines + "\n", ReadStatus::Invalid, kUntouchedFactor, "\n"},
      {"-1e+" + nines + "\n", ReadStatus::Invalid, kUntouchedFactor, "\n"},
  };
  for (const auto& c : cases) checkRead(c, kUntouchedFactor, readFactor);
}

TEST(ReadInteger, LongRunsOfDigitsReadExactly) {
  const std::string zeros(1'000'000, '0');
  const std::string eights(1'000'000, '8');
  const ReadCase<std::int32_t> cases[] = {
      {zeros + "8\n", ReadStatus::Number, 8, "\n"},
      {"-" + zeros + "2147483648\n", ReadStatus::Number, std::numeric_limits<std::int32_t>::min(),
       "\n"},
      {eights + "\n", ReadStatus::Invalid, kUntouched, "\n"},
      {"-" + eights + " 5", ReadStatus::Invalid, kUntouched, " 5"},
  };
  for (const auto& c : cases) checkRead(c, kUntouched, readInteger);
}

// Typing already buffered means no wait, so the prompt may stay buffered too;
// it is flushed once a read has to look past what was typed.
TEST(ReadInteger, FlushesTheOutputOnlyBeforeAWait) {
  testing::StringOutput out;
  Input in = textInput("1 2");
  Console console{in, out.output, nullptr};
  writeText(console, "prompt: ");
  std::int32_t target = 0;
  ASSERT_EQ(readInteger(console, target), ReadStatus::Number);
  EXPECT_EQ(out.written, "");
  ASSERT_EQ(readInteger(console, target), ReadStatus::Number);
  EXPECT_EQ(out.written, "prompt: ");
}

TEST(ReadInteger, ReadsNothingOnceTheOutputIsLost) {
  Input in = textInput("5\n");
  testing::FailingOutput lost;
  Console console{in, lost.output, nullptr};
  writeText(console, "prompt: ");
  std::int32_t target = kUntouched;
  EXPECT_EQ(readInteger(console, target), ReadStatus::EndOfInput);
  EXPECT_EQ(target, kUntouched);
  EXPECT_EQ(in.pending.size(), 2u) << "nothing was read";
  EXPECT_EQ(lost.failedWrites, 1);
}

TEST(DiscardRestOfLine, DropsThroughTheLineEnd) {
  Input in = textInput("x12 junk\n5\n");
  testing::StringOutput out;
  Console console{in, out.output, nullptr};
  discardRestOfLine(console);
  std::int32_t target = 0;
  EXPECT_EQ(readInteger(console, target), ReadStatus::Number);
  EXPECT_EQ(target, 5);
}

}  // namespace
}  // namespace loomledger
