// An Output that collects everything written in a string, for the tests to
// read. Its buffer is small, so that a dialogue of any length crosses many
// flushes on its way.
#pragma once

#include <array>
#include <string>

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

// An Output every write to fails with EIO, as to a device gone away. Its
// buffer holds one byte, so that a text of two is enough to find out.
struct LostOutput {
  LostOutput();
  LostOutput(const LostOutput&) = delete;
  LostOutput& operator=(const LostOutput&) = delete;

  std::array<char, 1> buffer{};
  Output output;
};

}  // namespace loomledger::testing
