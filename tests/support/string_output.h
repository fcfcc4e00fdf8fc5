// An Output that collects everything written in a string, for the tests to
// read. Its buffer is small, so that a dialogue of any length crosses many
// flushes on its way.
#pragma once

#include <array>
#include <cerrno>
#include <cstddef>
#include <string>
#include <vector>

#include "console/output.h"

namespace loomledger::testing {

struct StringOutput {
  StringOutput();
  StringOutput(const StringOutput&) = delete;
  StringOutput& operator=(const StringOutput&) = delete;

  // Everything written so far, the buffer flushed first.
  const std::string& text();

  std::string written;  // what was flushed
  std::array<char, 64> buffer{};
  Output output;
};

// An Output whose system takes the first `room` bytes written and fails
// every write after them with `error`: a device gone away (EIO, from the
// first byte on) or a disk that fills up (ENOSPC). Its buffer holds one byte
// unless told otherwise, so that a text of two is enough to find out. It
// counts the writes that fail: once one has, the output is lost and the
// program writes nothing more, so there is never more than one.
struct FailingOutput {
  explicit FailingOutput(std::size_t room = 0, int error = EIO, std::size_t bufferSize = 1);
  FailingOutput(const FailingOutput&) = delete;
  FailingOutput& operator=(const FailingOutput&) = delete;

  std::size_t room;
  int error;
  std::size_t taken = 0;  // of the bytes written, how many the system took
  int failedWrites = 0;
  std::vector<char> buffer;
  Output output;
};

}  // namespace loomledger::testing
