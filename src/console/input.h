// The keeper's typing, read through a buffer of the program's own. C++
// libraries buffer standard input each their own way (libc++ not at all),
// so only a buffer of its own tells the program on every library what has
// been typed already, and so whether a read may wait; and a read that fails
// is a value to act on, never an exception.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace loomledger {

struct Input {
  // Puts up to `size` bytes of further typing into `data`, waiting for the
  // keeper if need be: how many, 0 at the end of input, or -1 with errno set
  // when the read failed. Null for an input that is all in `pending`.
  std::ptrdiff_t (*read)(void* source, char* data, std::size_t size) = nullptr;
  void* source = nullptr;
  std::span<char> buffer;    // where `read` puts what it reads
  std::string_view pending;  // typed and not yet taken
  // A terminal reports Ctrl-D once, so the end of input is kept once met:
  // the keeper's one Ctrl-D ends the dialogue, and nothing after it is read.
  bool ended = false;
  int error = 0;  // the errno of a read that failed, which ended the input
};

// The whole of `text`, which must outlive the input, then its end.
inline Input textInput(std::string_view text) {
  Input input;
  input.pending = text;
  return input;
}

// Reads further typing into `pending`, which must be empty; false once the
// input has ended, for good. This is the one call that may wait.
bool fillInput(Input& input);

}  // namespace loomledger
