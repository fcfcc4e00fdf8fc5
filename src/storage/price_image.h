// The price book as the bytes of the price file. The layout, all values
// little-endian, with no header, version or checksum:
//
//   offset  size  type                 field
//        0    68  17 x signed 32-bit   costs, in Ingredient order (Hemp first)
//       68     4  IEEE-754 single      buyingFactor
//       72     4  IEEE-754 single      sellingFactor
//
// The end prices are never stored; they are recomputed from these.
#pragma once

#include <array>
#include <cstddef>

#include "pricing/price_book.h"

namespace loomledger {

inline constexpr std::size_t kPriceImageSize = 76;

using PriceImage = std::array<unsigned char, kPriceImageSize>;

PriceImage encodePriceBook(const PriceBook& book);
PriceBook decodePriceBook(const PriceImage& image);

// The book with the first `count` bytes of its image replaced by those of
// `bytes`: what a price file of that length restores. A short file leaves the
// rest of the book as it was; `count` is at most kPriceImageSize.
PriceBook overlayPriceImage(const PriceBook& book, const PriceImage& bytes, std::size_t count);

}  // namespace loomledger
