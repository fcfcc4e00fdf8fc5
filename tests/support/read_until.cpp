/*
 * Reads one byte at a time until the text read holds the marker, the patience deadline passes or
 * the descriptor ends.
 */
#include "support/read_until.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>

namespace loomledger::testing {

std::string readUntil(int fd, const std::string& marker) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
  std::string shown;
  while (shown.find(marker) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd ready{fd, POLLIN, 0};
    // The short poll timeout lets the loop check the deadline again.
    if (::poll(&ready, 1, 50) <= 0) continue;
    char byte = 0;
    // End of file or a read error stops the loop early.
    if (::read(fd, &byte, 1) != 1) break;
    shown += byte;
  }
  return shown;
}

}  // namespace loomledger::testing
