// The path walk against the kernel: over a seeded sample of small trees and
// paths into them, in folders only their owner may write, where the walk's
// rule for links and the kernel's resolution must agree.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/path_cases.h"
#include "support/sample.h"
#include "support/temp_dir.h"

namespace loomledger {
namespace {

constexpr std::uint64_t kTrees = 150;
constexpr int kPathsPerTree = 16;

// Run as root, folders without read or search permission hold the walk no
// more than the kernel; run as anyone else, they hold both.
TEST(PathWalkDifferential, ReachesWhatTheKernelReaches) {
  // There "/" opened by name is the emulator's folder of another system's
  // libraries, where links from the root lead elsewhere than the walk goes.
  if (testing::underEmulator()) GTEST_SKIP() << "the tests run under an emulator";
  const std::filesystem::path startedIn = std::filesystem::current_path();
  testing::TempDir dir;
  std::filesystem::permissions(dir.path, std::filesystem::perms::owner_all);
  const std::filesystem::path root = testing::makeTreeFolder(dir.path);
  std::filesystem::current_path(root);
  testing::expectAgreement(testing::suiteSample(kTrees),
                           [&](testing::Draw& draw) -> std::optional<std::string> {
                             const testing::Tree tree = testing::someTree(draw, root.string());
                             testing::buildTree(root, tree);
                             std::optional<std::string> difference;
                             for (int i = 0; i < kPathsPerTree && !difference; ++i) {
                               difference = testing::walkDiffers(testing::somePath(draw, tree));
                             }
                             testing::clearTree(root, tree);
                             if (!difference) return std::nullopt;
                             return *difference + ", in the tree\n" + testing::describe(tree);
                           });
  std::filesystem::current_path(startedIn);
}

}  // namespace
}  // namespace loomledger
