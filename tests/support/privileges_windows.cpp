#include "support/privileges.h"

namespace loomledger::testing {

// The read-only attribute binds every user, administrators included.
std::string asUserBoundByPermissions(const std::vector<std::filesystem::path>& /*owned*/,
                                     const std::function<std::string()>& attempt) {
  return attempt();
}

std::optional<std::string> permissionRefusedText() { return std::nullopt; }

}  // namespace loomledger::testing
