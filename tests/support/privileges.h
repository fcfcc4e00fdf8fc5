// What the user running the tests may do regardless of file permissions.
#pragma once

#include <optional>
#include <string>

namespace loomledger::testing {

// True when read-only files and folders do not stop this user (root on
// POSIX systems), so tests of that protection have nothing to show.
bool filePermissionsIgnored();

// The system's exact text when a file's permissions refuse a save, where it
// is one text; none where it depends on the system's language and version.
std::optional<std::string> permissionRefusedText();

}  // namespace loomledger::testing
