// The number readers against the C library, over a seeded sample aimed at
// where reading goes wrong; the hand-written tables say what is meant, this
// checks everything between them.
#include <gtest/gtest.h>

#include "support/number_cases.h"
#include "support/sample.h"

namespace loomledger {
namespace {

using testing::Draw;

// strtoll and a 32-bit range check: the value or a failed read, and what is
// left of the typing.
TEST(ReadIntegerDifferential, AgreesWithStrtoll) {
  testing::expectAgreement(testing::suiteSample(40'000), [](Draw& draw) {
    return testing::readIntegerDiffers(testing::integerTyping(draw));
  });
}

// strtod, correctly rounded, then narrowed to a float: the bits or a failed
// read, and what is left of the typing.
TEST(ReadFactorDifferential, AgreesWithStrtodNarrowedToFloat) {
  if (!testing::kGlibc) GTEST_SKIP() << "the reference is glibc's correctly rounded strtod";
  testing::expectAgreement(testing::suiteSample(20'000), [](Draw& draw) {
    return testing::readFactorDiffers(testing::factorTyping(draw));
  });
}

}  // namespace
}  // namespace loomledger
