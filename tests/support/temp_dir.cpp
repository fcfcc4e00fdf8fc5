/*
 * Creates a directory with a fresh name under the system's temporary directory, trying random
 * names up to 100 times. On destruction it removes the directory with everything in it.
 */
#include "support/temp_dir.h"

#include <random>
#include <stdexcept>
#include <string>

namespace loomledger::testing {

TempDir::TempDir() {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    path = std::filesystem::temp_directory_path() / ("loomledger-" + std::to_string(random()));
    // create_directory returns false when the name already exists, so a clash just moves on to the
    // next try.
    if (std::filesystem::create_directory(path)) return;
  }
  throw std::runtime_error("no fresh temporary directory");
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The directory and each entry regain owner write access, because tests may leave them
  // read-only; errors are ignored so the destructor does not throw.
  std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path, ignored)) {
    // nofollow changes a symbolic link itself rather than its target.
    std::filesystem::permissions(
        entry.path(), std::filesystem::perms::owner_write,
        std::filesystem::perm_options::add | std::filesystem::perm_options::nofollow, ignored);
  }
  std::filesystem::remove_all(path, ignored);
}

}  // namespace loomledger::testing
