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

// The trees grow in the working folder; the one the tests started in comes
// back however the test ends, so that a failure part-way (a tree that
// cannot be built throws) leaves no later test in a folder since removed.
class PathWalkDifferential : public ::testing::Test {
 protected:
  ~PathWalkDifferential() override { std::filesystem::current_path(startedIn); }

  std::filesystem::path startedIn = std::filesystem::current_path();
  testing::TempDir dir;
};

// Run as root, folders without read or search permission hold the walk no
// more than the kernel; run as anyone else, they hold both.
TEST_F(PathWalkDifferential, ReachesWhatTheKernelReaches) {
  // There "/" opened by name is the emulator's folder of another system's
  // libraries, where links from the root lead elsewhere than the walk goes.
  if (testing::underEmulator()) GTEST_SKIP() << "the tests run under an emulator";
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
}

}  // namespace
}  // namespace loomledger
