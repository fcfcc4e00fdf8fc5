// The number writers against references written apart from them, over a
// seeded sample aimed at where writing goes wrong; the hand-written tables
// say what is meant, this checks everything between them.
#include <gtest/gtest.h>

#include "support/number_cases.h"
#include "support/sample.h"

namespace loomledger {
namespace {

using testing::Draw;

// Every digit of the float's exact value, rounded at the hundredths with
// halves away from zero, worked out in decimal digits one at a time.
TEST(WriteFactorDifferential, AgreesWithTheExactValueRounded) {
  testing::expectAgreement(testing::suiteSample(20'000), [](Draw& draw) {
    return testing::writeFactorDiffers(testing::factorToWrite(draw));
  });
}

// printf's "%*d", whether or not the number fits the output's buffer.
TEST(WriteIntegerDifferential, AgreesWithPrintf) {
  testing::expectAgreement(testing::suiteSample(40'000), [](Draw& draw) {
    return testing::writeIntegerDiffers(testing::integerField(draw));
  });
}

}  // namespace
}  // namespace loomledger
