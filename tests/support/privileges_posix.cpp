#include <unistd.h>

#include "support/privileges.h"

namespace loomledger::testing {

bool filePermissionsIgnored() { return ::geteuid() == 0; }

std::optional<std::string> permissionRefusedText() { return "Permission denied"; }

}  // namespace loomledger::testing
