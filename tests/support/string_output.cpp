/*
 * Supplies the write callbacks behind the Output struct: one appends flushed bytes to a string,
 * the other models a device with limited room that then fails.
 */
#include "support/string_output.h"

#include <algorithm>
#include <cerrno>

namespace loomledger::testing {

namespace {

std::ptrdiff_t appendToString(void* sink, const char* data, std::size_t size) {
  static_cast<std::string*>(sink)->append(data, size);
  return static_cast<std::ptrdiff_t>(size);
}

std::ptrdiff_t takeUntilFull(void* sink, const char* /*data*/, std::size_t size) {
  auto& failing = *static_cast<FailingOutput*>(sink);
  // Once the room is used up, every later write fails with the configured errno.
  if (failing.taken == failing.room) {
    ++failing.failedWrites;
    errno = failing.error;
    return -1;
  }
  // A partial write: with room 3, taken 2 and size 5, it takes 1 and returns 1.
  const std::size_t took = std::min(size, failing.room - failing.taken);
  failing.taken += took;
  return static_cast<std::ptrdiff_t>(took);
}

}  // namespace

StringOutput::StringOutput() {
  output.write = appendToString;
  output.sink = &written;
  output.buffer = buffer;
}

const std::string& StringOutput::text() {
  // Flushing first moves any bytes still in the buffer into written.
  flushOutput(output);
  return written;
}

FailingOutput::FailingOutput(std::size_t room, int error, std::size_t bufferSize)
    : room(room), error(error), buffer(bufferSize) {
  output.write = takeUntilFull;
  output.sink = this;
  output.buffer = buffer;
}

}  // namespace loomledger::testing
