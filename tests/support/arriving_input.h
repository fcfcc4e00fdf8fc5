// The keeper's typing handed to an Input the way a terminal or a pipe hands
// it over: at most `piece` bytes a read, into a buffer of its own, so that
// an entry lies across reads and beyond the buffer; or, with a `piece` of 0,
// all of it at once. Where asked, a read fails part-way, as on a terminal
// gone away, and any read after that failure is noted.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <string_view>
#include <vector>

#include "console/input.h"

namespace loomledger::testing {

struct ArrivingInput {
  // `text` must outlive it.
  ArrivingInput(std::string_view text, std::size_t piece, std::size_t bufferSize)
      : rest(text), piece(piece), buffer(bufferSize) {
    if (piece == 0) {
      input = textInput(text);
      rest = {};
      return;
    }
    input.read = readPiece;
    input.source = this;
    input.buffer = buffer;
  }
  ArrivingInput(const ArrivingInput&) = delete;
  ArrivingInput& operator=(const ArrivingInput&) = delete;

  static std::ptrdiff_t readPiece(void* source, char* data, std::size_t size) {
    auto& arriving = *static_cast<ArrivingInput*>(source);
    arriving.readAfterFailure = arriving.readAfterFailure || arriving.failed;
    if (arriving.failAfter == 0) {
      arriving.failed = true;
      errno = EIO;
      return -1;
    }
    const std::size_t count =
        std::min({arriving.piece, size, arriving.rest.size(), arriving.failAfter});
    arriving.rest.copy(data, count);
    arriving.rest.remove_prefix(count);
    if (arriving.failAfter != std::string_view::npos) arriving.failAfter -= count;
    return static_cast<std::ptrdiff_t>(count);
  }

  std::string_view rest;  // not yet handed over
  std::size_t piece;
  // How many more bytes are handed over before reads fail with EIO.
  std::size_t failAfter = std::string_view::npos;
  bool failed = false;
  bool readAfterFailure = false;
  std::vector<char> buffer;
  Input input;
};

}  // namespace loomledger::testing
