// What the price file tests share: a fresh directory for the file, where the
// test runs, and a book whose every field differs from the defaults.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "storage/price_file.h"
#include "storage/price_image.h"
#include "support/temp_dir.h"

namespace loomledger {

using Bytes = std::string;

class PriceFileTest : public ::testing::Test {
 protected:
  // A walk to a file named from the root goes up from the working folder:
  // run in its own, a test that takes on another user finds the root however
  // private the folders above the build are.
  PriceFileTest() { std::filesystem::current_path(dir.path); }
  ~PriceFileTest() override { std::filesystem::current_path(startedIn); }

  [[nodiscard]] Bytes fileBytes() const {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

  void writeFile(const Bytes& bytes) const { std::ofstream(file, std::ios::binary) << bytes; }

  [[nodiscard]] std::size_t entriesInDirectory() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir.path),
                                                  std::filesystem::directory_iterator()));
  }

  std::filesystem::path startedIn = std::filesystem::current_path();
  testing::TempDir dir;
  std::filesystem::path file = dir.path / kPriceFileName;
};

inline Bytes asBytes(const PriceImage& image) { return Bytes(image.begin(), image.end()); }

inline PriceBook sampleBook() {
  PriceBook book;
  for (std::size_t i = 0; i < kIngredientCount; ++i) {
    book.costs[i] = static_cast<std::int32_t>(i * 1000) - 5000;
  }
  setCost(book, Ingredient::Hemp, 10);
  setCost(book, Ingredient::OldMansBeard, 26);
  book.buyingFactor = 0.9f;
  book.sellingFactor = 1.125f;
  return book;
}

// "saved", or why the save of the sample book failed.
inline std::string saveOutcome(const std::filesystem::path& file) {
  std::string reason;
  return savePriceFile(file, sampleBook(), reason) ? "saved" : reason;
}

}  // namespace loomledger
