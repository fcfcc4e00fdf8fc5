// The path walk against the kernel, as the suite's differential test
// compares them: each input drives the same generator to one tree in a
// private folder and paths into it.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "fuzz_support.h"
#include "support/path_cases.h"

namespace {

constexpr int kPathsPerTree = 16;

// The tree's folder, made once below the scratch directory and the working
// folder from then on.
const std::filesystem::path& treeFolder() {
  static const std::filesystem::path folder = [] {
    loomledger::fuzz::enterScratchDirectory();
    std::filesystem::path made =
        loomledger::testing::makeTreeFolder(loomledger::fuzz::scratchDirectory());
    std::filesystem::current_path(made);
    return made;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace loomledger::testing;
  const std::filesystem::path& root = treeFolder();
  Draw draw = bytesDraw(data, size);
  const Tree tree = someTree(draw, root.string());
  buildTree(root, tree);
  for (int i = 0; i < kPathsPerTree; ++i) {
    if (const std::optional<std::string> difference = walkDiffers(somePath(draw, tree))) {
      std::fprintf(stderr, "%s, in the tree\n%s", difference->c_str(), describe(tree).c_str());
      loomledger::fuzz::require(false, "the walk reaches what the kernel reaches");
    }
  }
  clearTree(root, tree);
  return 0;
}
