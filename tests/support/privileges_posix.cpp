#include <unistd.h>

#include "support/privileges.h"

namespace loomledger::testing {

bool filePermissionsIgnored() { return ::geteuid() == 0; }

}  // namespace loomledger::testing
