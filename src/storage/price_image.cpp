/*
 * Turns a price book into its fixed 76-byte little-endian image and back, and lays a possibly
 * short file over an existing book. Each cost is one 32-bit word at four times its index, and the
 * two factors follow as their IEEE bit patterns. overlayPriceImage encodes the current book,
 * copies the file's bytes over the front and decodes the result, so any field the file does not
 * reach keeps its value.
 */
#include "storage/price_image.h"

#include <algorithm>
#include <cstdint>

#include "pricing/bit_cast.h"

namespace loomledger {

namespace {

// Offset 68: the buying factor follows the 17 cost words.
constexpr std::size_t kBuyingOffset = kPriceWordSize * kIngredientCount;
constexpr std::size_t kSellingOffset = kBuyingOffset + kPriceWordSize;

// Least significant byte first: the word 0x01020304 at offset 0 puts 4, 3, 2, 1 in bytes 0 to 3.
void putWord(PriceImage& image, std::size_t offset, std::uint32_t word) {
  for (std::size_t i = 0; i < kPriceWordSize; ++i) {
    image[offset + i] = static_cast<unsigned char>(word >> (8 * i));
  }
}

std::uint32_t getWord(const PriceImage& image, std::size_t offset) {
  std::uint32_t word = 0;
  // Reassembles the bytes in the order putWord wrote them, so reading back a written word gives
  // the same word.
  for (std::size_t i = 0; i < kPriceWordSize; ++i) {
    word |= static_cast<std::uint32_t>(image[offset + i]) << (8 * i);
  }
  return word;
}

}  // namespace

PriceImage encodePriceBook(const PriceBook& book) {
  PriceImage image{};
  for (std::size_t i = 0; i < kIngredientCount; ++i) {
    // A negative cost is stored as its two's-complement bits: -1 becomes the bytes FF FF FF FF.
    putWord(image, kPriceWordSize * i, static_cast<std::uint32_t>(book.costs[i]));
  }
  putWord(image, kBuyingOffset, bitCast<std::uint32_t>(book.buyingFactor));
  putWord(image, kSellingOffset, bitCast<std::uint32_t>(book.sellingFactor));
  return image;
}

PriceBook decodePriceBook(const PriceImage& image) {
  PriceBook book;
  for (std::size_t i = 0; i < kIngredientCount; ++i) {
    book.costs[i] = static_cast<std::int32_t>(getWord(image, kPriceWordSize * i));
  }
  book.buyingFactor = bitCast<float>(getWord(image, kBuyingOffset));
  book.sellingFactor = bitCast<float>(getWord(image, kSellingOffset));
  return book;
}

PriceBook overlayPriceImage(const PriceBook& book, const PriceImage& bytes, std::size_t count) {
  PriceImage image = encodePriceBook(book);
  // Copies at most the 76 bytes of the image. A 70-byte file replaces the costs, the buying factor
  // and the first two bytes of the selling factor, and the last two bytes keep the book's own.
  std::copy_n(bytes.begin(), std::min(count, image.size()), image.begin());
  return decodePriceBook(image);
}

}  // namespace loomledger
