#include "console/output.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace loomledger {

namespace {

void fail(Output& output, int error) {
  output.error = error != 0 ? error : EIO;
  output.used = 0;
}

// Room for at least one byte, unless the output is lost.
bool makeRoom(Output& output) { return output.used < output.buffer.size() || flushOutput(output); }

}  // namespace

void writeOutputInPieces(Output& output, std::string_view text) {
  while (!text.empty() && output.error == 0 && makeRoom(output)) {
    const std::size_t part = std::min(text.size(), output.buffer.size() - output.used);
    std::memcpy(output.buffer.data() + output.used, text.data(), part);
    output.used += part;
    text.remove_prefix(part);
  }
}

void writeRepeatedInPieces(Output& output, char c, std::size_t count) {
  while (count > 0 && output.error == 0 && makeRoom(output)) {
    const std::size_t part = std::min(count, output.buffer.size() - output.used);
    std::memset(output.buffer.data() + output.used, c, part);
    output.used += part;
    count -= part;
  }
}

bool flushOutput(Output& output) {
  std::size_t done = 0;
  // A lost output has nothing buffered: writing drops everything.
  while (done < output.used) {
    const std::ptrdiff_t took =
        output.write(output.sink, output.buffer.data() + done, output.used - done);
    if (took > 0) {
      done += static_cast<std::size_t>(took);
    } else if (took < 0 && errno == EINTR) {
      // A signal the program goes on after, such as Ctrl-Z and fg.
      continue;
    } else {
      // Taking nothing of a write is no answer either: a loop that tried
      // again might never end.
      fail(output, took < 0 ? errno : EIO);
    }
  }
  output.used = 0;
  return output.error == 0;
}

}  // namespace loomledger
