// Reading what the built program shows, as far as a text the test waits for.
#pragma once

#include <string>

namespace loomledger::testing {

// How long a test waits for the program to show something, or to end.
inline constexpr int kPatienceMs = 10000;

// What `fd` gives up to and including `marker`; what it gave so far when
// the marker did not come within kPatienceMs or `fd` closed first. Read a
// byte at a time, so nothing after the marker is taken.
std::string readUntil(int fd, const std::string& marker);

}  // namespace loomledger::testing
