#include "support/privileges.h"

namespace loomledger::testing {

// The read-only attribute binds every user, administrators included.
bool filePermissionsIgnored() { return false; }

std::optional<std::string> permissionRefusedText() { return std::nullopt; }

}  // namespace loomledger::testing
