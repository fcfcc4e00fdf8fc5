// The price file on every platform: exact bytes, partial files, and what a
// failure leaves behind.
#include "storage/price_file.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "pricing/bit_cast.h"
#include "storage/price_file_fixture.h"
#include "support/privileges.h"

namespace loomledger {
namespace {

TEST_F(PriceFileTest, SavesTheDefaultBookByteForByte) {
  std::string reason;
  ASSERT_TRUE(savePriceFile(file, PriceBook{}, reason)) << reason;
  EXPECT_EQ(fileBytes(), Bytes(68, '\0') + Bytes("\0\0\x80\x3F\0\0\x80\x3F", 8));
  EXPECT_EQ(entriesInDirectory(), 1u);
}

TEST_F(PriceFileTest, LoadBringsBackEveryField) {
  std::string reason;
  ASSERT_TRUE(savePriceFile(file, sampleBook(), reason)) << reason;
  EXPECT_EQ(fileBytes(), asBytes(encodePriceBook(sampleBook())));
  PriceBook book;
  for (std::int32_t& cost : book.costs) cost = 77;
  book.buyingFactor = 3.0f;
  ASSERT_TRUE(loadPriceFile(file, book, reason)) << reason;
  EXPECT_EQ(encodePriceBook(book), encodePriceBook(sampleBook()));
}

TEST_F(PriceFileTest, SaveReplacesAnOlderFile) {
  writeFile(Bytes(200, 'x'));
  std::string reason;
  ASSERT_TRUE(savePriceFile(file, sampleBook(), reason)) << reason;
  EXPECT_EQ(fileBytes(), asBytes(encodePriceBook(sampleBook())));
  EXPECT_EQ(entriesInDirectory(), 1u);
}

// A file shorter than the image overwrites only its own leading bytes.
TEST_F(PriceFileTest, LoadsAsMuchAsTheFileHolds) {
  const Bytes saved = asBytes(encodePriceBook(sampleBook()));
  PriceBook before;
  before.costs.fill(-1);
  before.buyingFactor = 4.0f;
  before.sellingFactor = 5.0f;
  const Bytes old = asBytes(encodePriceBook(before));
  static_assert(kPriceImageSize == 76, "the sizes below are the file's fixed layout");
  for (std::size_t size : {0, 1, 5, 68, 72, 75, 76}) {
    SCOPED_TRACE(size);
    writeFile(saved.substr(0, size));
    PriceBook book = before;
    std::string reason;
    ASSERT_TRUE(loadPriceFile(file, book, reason)) << reason;
    EXPECT_EQ(asBytes(encodePriceBook(book)), saved.substr(0, size) + old.substr(size));
  }
}

// The same worked out by hand: 17 costs, then two of the buying factor's
// four bytes, its low half; the rest stays as it was.
TEST_F(PriceFileTest, SeventyBytesSetTheCostsAndHalfTheBuyingFactor) {
  constexpr char kCosts = 17;
  static_assert(kCosts == kIngredientCount, "the file's layout is fixed");
  Bytes bytes;
  for (char cost = 0; cost < kCosts; ++cost) bytes += Bytes{cost, 0, 0, 0};
  bytes += Bytes(2, 0x66);
  writeFile(bytes);
  ASSERT_EQ(fileBytes().size(), 70u);
  PriceBook book;  // a buying factor of 1.0, 0x3F800000
  std::string reason;
  ASSERT_TRUE(loadPriceFile(file, book, reason)) << reason;
  for (std::int32_t i = 0; i < kCosts; ++i) EXPECT_EQ(book.costs[static_cast<std::size_t>(i)], i);
  EXPECT_EQ(book.buyingFactor, 0x1.00CCCCp0f);  // 0x3F806666
  EXPECT_EQ(book.sellingFactor, 1.0f);
}

TEST_F(PriceFileTest, IgnoresBytesPastTheImage) {
  writeFile(asBytes(encodePriceBook(sampleBook())) + "trailing bytes");
  PriceBook book;
  std::string reason;
  ASSERT_TRUE(loadPriceFile(file, book, reason)) << reason;
  EXPECT_EQ(encodePriceBook(book), encodePriceBook(sampleBook()));
}

// Bytes that text mode would turn into line ends or an end of file survive
// the file whole.
TEST_F(PriceFileTest, ControlBytesSurviveASaveAndALoad) {
  PriceBook saved;
  const std::int32_t costs[] = {0x0A0D1A0A, 0x0D0A0D0A, 0x1A1A1A1A, 10, 13, 26, -0x0A0D1A0A};
  for (std::size_t i = 0; i < kIngredientCount; ++i) saved.costs[i] = costs[i % std::size(costs)];
  saved.buyingFactor = bitCast<float>(0x0A0D1A0Au);
  saved.sellingFactor = bitCast<float>(0x1A0A0D0Du);
  std::string reason;
  ASSERT_TRUE(savePriceFile(file, saved, reason)) << reason;
  EXPECT_EQ(fileBytes(), asBytes(encodePriceBook(saved)));
  PriceBook loaded;
  ASSERT_TRUE(loadPriceFile(file, loaded, reason)) << reason;
  EXPECT_EQ(encodePriceBook(loaded), encodePriceBook(saved));
}

// The reason is the system's own short text, for "File not saved: <reason>."
void expectOneShortText(const std::string& reason) {
  EXPECT_FALSE(reason.empty());
  EXPECT_EQ(reason.find_first_of("\r\n"), std::string::npos) << reason;
  EXPECT_NE(reason.back(), '.') << reason;
}

TEST_F(PriceFileTest, FailuresLeaveTheBookAndSayWhy) {
  PriceBook book = sampleBook();
  std::string reason;
  EXPECT_FALSE(loadPriceFile(file, book, reason));
  expectOneShortText(reason);
  std::filesystem::create_directory(file);
  reason.clear();
  EXPECT_FALSE(loadPriceFile(file, book, reason));
  expectOneShortText(reason);
  reason.clear();
  EXPECT_FALSE(savePriceFile(file, book, reason));
  expectOneShortText(reason);
  EXPECT_EQ(encodePriceBook(book), encodePriceBook(sampleBook()));
  EXPECT_TRUE(std::filesystem::is_directory(file));
  EXPECT_EQ(entriesInDirectory(), 1u);
}

// Root may write any file: as root, the save is tried as an ordinary user.
TEST_F(PriceFileTest, ReadOnlyFileStaysProtected) {
  writeFile("keep");
  std::filesystem::permissions(file, std::filesystem::perms::owner_read);
  const std::string reason =
      testing::asUserBoundByPermissions({dir.path, file}, [&] { return saveOutcome(file); });
  expectOneShortText(reason);
  if (const auto text = testing::permissionRefusedText()) {
    EXPECT_EQ(reason, *text);
  }
  EXPECT_EQ(fileBytes(), "keep");
  EXPECT_EQ(entriesInDirectory(), 1u) << "a temporary was left";
}

}  // namespace
}  // namespace loomledger
