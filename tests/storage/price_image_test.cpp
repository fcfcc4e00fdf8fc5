#include "storage/price_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "pricing/bit_cast.h"

namespace loomledger {
namespace {

TEST(EncodePriceBook, DefaultBookIsZeroCostsThenTwoOnes) {
  PriceImage expected{};
  for (std::size_t offset : {68, 72}) {
    expected[offset + 2] = 0x80;
    expected[offset + 3] = 0x3F;
  }
  EXPECT_EQ(encodePriceBook(PriceBook{}), expected);
}

TEST(EncodePriceBook, LittleEndianInIngredientOrder) {
  PriceBook book;
  setCost(book, Ingredient::Hemp, 10);          // a line feed as low byte
  setCost(book, Ingredient::OldMansBeard, 26);  // 0x1A, end of file to some readers
  setCost(book, Ingredient::Lorandite, -2);     // FE FF FF FF
  setCost(book, Ingredient::ExpertLabor, 0x12345678);
  book.buyingFactor = -2.5f;                                    // 0xC0200000
  book.sellingFactor = std::numeric_limits<float>::infinity();  // 0x7F800000
  const PriceImage image = encodePriceBook(book);
  const struct {
    std::size_t offset;
    unsigned char bytes[4];
  } cases[] = {
      {0, {0x0A, 0, 0, 0}},           {4, {0x1A, 0, 0, 0}},     {8, {0xFE, 0xFF, 0xFF, 0xFF}},
      {64, {0x78, 0x56, 0x34, 0x12}}, {68, {0, 0, 0x20, 0xC0}}, {72, {0, 0, 0x80, 0x7F}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(image[c.offset + i], c.bytes[i]);
  }
}

TEST(DecodePriceBook, RoundTripsEveryBitPattern) {
  PriceImage image{};
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<unsigned char>(i * 37 + 5);
  // A signalling NaN in the buying factor: exponent all ones, the quiet bit
  // (22) clear, a payload. Any trip through a floating-point register on the
  // way would set the quiet bit.
  image[70] = 0x81;
  image[71] = 0xFF;
  EXPECT_EQ(encodePriceBook(decodePriceBook(image)), image);
  const PriceBook book = decodePriceBook(image);
  EXPECT_EQ(book.costs[0], 0x744F2A05);
  EXPECT_EQ(bitCast<std::uint32_t>(book.buyingFactor), 0xFF81FED9u);
}

}  // namespace
}  // namespace loomledger
