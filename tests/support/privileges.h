// What the user running the tests may do regardless of file permissions.
#pragma once

namespace loomledger::testing {

// True when read-only files and folders do not stop this user (root on
// POSIX systems), so tests of that protection have nothing to show.
bool filePermissionsIgnored();

}  // namespace loomledger::testing
