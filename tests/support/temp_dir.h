// A fresh directory for one test, removed with everything in it afterwards.
#pragma once

#include <filesystem>

namespace loomledger::testing {

struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::filesystem::path path;
};

}  // namespace loomledger::testing
