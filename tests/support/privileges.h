// Trying what file permissions forbid, as a user they bind.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace loomledger::testing {

// Runs `attempt` as a user bound by file permissions and returns what it
// returns. That is this user, unless it ignores them (root on POSIX
// systems): then a child process takes on an ordinary user's identity, once
// the files and folders in `owned` have been given to that user, so that
// their permissions are what stops it.
std::string asUserBoundByPermissions(const std::vector<std::filesystem::path>& owned,
                                     const std::function<std::string()>& attempt);

// POSIX systems only, run as root: runs `attempt` in a child process that has
// taken on the user `user`, the group `group` and of other groups only
// `groups`, and returns what it returns, or a text saying the child failed.
std::string asUser(unsigned user, unsigned group, const std::vector<unsigned>& groups,
                   const std::function<std::string()>& attempt);

// The system's exact text when a file's permissions refuse a save, where it
// is one text; none where it depends on the system's language and version.
std::optional<std::string> permissionRefusedText();

}  // namespace loomledger::testing
