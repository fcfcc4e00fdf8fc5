// The price book as the bytes of the price file. The layout, all values
// little-endian, with no header, version or checksum:
//
//   offset  size  type                 field
//        0    68  17 x signed 32-bit   costs, in Ingredient order (Hemp first)
//       68     4  IEEE-754 single      buyingFactor
//       72     4  IEEE-754 single      sellingFactor
//
// The end prices are never stored; they are recomputed from these.
//
// The layout is fixed: files saved by every earlier version must load, and
// other builds read the same bytes. A change to the price book that would
// change it stops the build at the static_assert below.
#pragma once

#include <array>
#include <cstddef>
#include <limits>

#include "pricing/price_book.h"

namespace loomledger {

// Every cost and factor is one 32-bit word.
inline constexpr std::size_t kPriceWordSize = 4;
inline constexpr std::size_t kPriceImageSize = kPriceWordSize * (kIngredientCount + 2);
static_assert(kPriceImageSize == 76, "the price file's layout is fixed: saved files must load");
static_assert(std::numeric_limits<float>::is_iec559 && sizeof(float) == kPriceWordSize,
              "factors are stored as IEEE-754 single-precision words");

using PriceImage = std::array<unsigned char, kPriceImageSize>;

PriceImage encodePriceBook(const PriceBook& book);
PriceBook decodePriceBook(const PriceImage& image);

// The book with the first `count` bytes of its image replaced by those of
// `bytes`: what a price file of that length restores. A short file leaves the
// rest of the book as it was; `count` is at most kPriceImageSize.
PriceBook overlayPriceImage(const PriceBook& book, const PriceImage& bytes, std::size_t count);

}  // namespace loomledger
