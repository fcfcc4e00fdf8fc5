// What the program writes, collected in a buffer of its own and handed to
// the system in large pieces. Through a C++ library's stream every piece
// costs a call, and on some libraries a trip through C's stdio as well; the
// program's own buffer costs a copy, and it knows when it has to be shown.
#pragma once

#include <cstddef>
#include <cstring>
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

// The ways of writing below when what is written does not fit as it is.
void writeOutputInPieces(Output& output, std::string_view text);
void writeRepeatedInPieces(Output& output, char c, std::size_t count);

// Appends `text`, handing the buffer on whenever it is full. The table
// writes some ten pieces a row, so the common case, a piece that fits, is
// worked out where it is written.
inline void writeOutput(Output& output, std::string_view text) {
  if (output.error == 0 && text.size() <= output.buffer.size() - output.used) {
    std::memcpy(output.buffer.data() + output.used, text.data(), text.size());
    output.used += text.size();
  } else {
    writeOutputInPieces(output, text);
  }
}

// Appends `count` copies of `c`.
inline void writeRepeated(Output& output, char c, std::size_t count) {
  // A short run, such as a number's padding, is set as 16 bytes whatever its
  // length, where there is room beyond it: two stores, where some C
  // libraries' memset (musl's) takes longer to start than to set 16 bytes.
  constexpr std::size_t kShortRun = 16;
  const std::size_t room = output.buffer.size() - output.used;
  if (output.error == 0 && count <= kShortRun && room >= kShortRun) {
    std::memset(output.buffer.data() + output.used, c, kShortRun);
    output.used += count;
  } else if (output.error == 0 && count <= room) {
    std::memset(output.buffer.data() + output.used, c, count);
    output.used += count;
  } else {
    writeRepeatedInPieces(output, c, count);
  }
}

// Hands everything buffered to the system; false once the output is lost.
bool flushOutput(Output& output);

}  // namespace loomledger
