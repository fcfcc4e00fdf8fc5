// What the program writes, collected in a buffer of its own and handed to
// the system in large pieces. Through a C++ library's stream every piece
// costs a call, and on some libraries a trip through C's stdio as well; the
// program's own buffer costs a copy, and it knows when it has to be shown.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace loomledger {

struct Output {
  // Hands `size` bytes of `data` to the system: how many it took, or -1 with
  // errno set.
  std::ptrdiff_t (*write)(void* sink, const char* data, std::size_t size) = nullptr;
  void* sink = nullptr;
  std::span<char> buffer;  // collects what is written until a flush
  std::size_t used = 0;
  // The errno of the first write that failed, 0 while all is written. From
  // then on the output is lost: what is written is dropped.
  int error = 0;
};

// Appends `text`, handing the buffer on whenever it is full.
void writeOutput(Output& output, std::string_view text);

// Appends `count` copies of `c`.
void writeRepeated(Output& output, char c, std::size_t count);

// Hands everything buffered to the system; false once the output is lost.
bool flushOutput(Output& output);

}  // namespace loomledger
