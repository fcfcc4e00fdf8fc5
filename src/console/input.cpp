#include "console/input.h"

#include <cerrno>

namespace loomledger {

bool fillInput(Input& input) {
  while (!input.ended && input.read != nullptr) {
    const std::ptrdiff_t got = input.read(input.source, input.buffer.data(), input.buffer.size());
    if (got > 0) {
      input.pending = {input.buffer.data(), static_cast<std::size_t>(got)};
      return true;
    }
    // A signal the program goes on after, such as the keeper's Ctrl-Z and
    // the shell's fg, may cut a wait short.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) input.error = errno;
    break;
  }
  input.ended = true;
  return false;
}

}  // namespace loomledger
