#include "support/string_output.h"

#include <cerrno>

namespace loomledger::testing {

namespace {

std::ptrdiff_t appendToString(void* sink, const char* data, std::size_t size) {
  static_cast<std::string*>(sink)->append(data, size);
  return static_cast<std::ptrdiff_t>(size);
}

std::ptrdiff_t failWithIoError(void* /*sink*/, const char* /*data*/, std::size_t /*size*/) {
  errno = EIO;
  return -1;
}

}  // namespace

StringOutput::StringOutput() {
  output.write = appendToString;
  output.sink = &written;
  output.buffer = buffer;
}

const std::string& StringOutput::text() {
  flushOutput(output);
  return written;
}

LostOutput::LostOutput() {
  output.write = failWithIoError;
  output.buffer = buffer;
}

}  // namespace loomledger::testing
