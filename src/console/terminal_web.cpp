#include <emscripten.h>

#include "console/terminal.h"

// The page keeps the keeper's typing, edits the line and echoes it, as a
// terminal would; the program waits on it here, its stack set aside until
// the page hands the input over.

namespace {

// Up to `size` bytes of the line the keeper sent, all that is left of it or
// the next one, waiting for it; 0 at the end of input.
EM_ASYNC_JS(int, takeTypedBytes, (char* data, int size), {
  const bytes = await Module.loomledgerPage.readLine(size);
  HEAPU8.set(bytes, data);
  return bytes.length;
});

// Waits for one whole key, a typed-ahead one first.
EM_ASYNC_JS(void, takeOneKey, (), { await Module.loomledgerPage.readKey(); });

// The page copies what it is handed before the program goes on.
EM_JS(void, showOnPage, (const char* data, int size),
      { Module.loomledgerPage.write(HEAPU8.subarray(data, data + size)); });

// What the program says on standard error goes to the terminal alone.
EM_JS(void, showErrorOnPage, (const char* data, int size),
      { Module.loomledgerPage.showError(HEAPU8.slice(data, data + size)); });

// Hands the page up to a megabyte of `data` through `show`: how many bytes.
std::ptrdiff_t showPiece(void (*show)(const char*, int), const char* data, std::size_t size) {
  constexpr std::size_t kMostAtOnce = 1 << 20;
  const std::size_t piece = size < kMostAtOnce ? size : kMostAtOnce;
  show(data, static_cast<int>(piece));
  return static_cast<std::ptrdiff_t>(piece);
}

}  // namespace

namespace loomledger {

void waitForTerminalKey() { takeOneKey(); }

// The page's terminal is always there to press a key in.
bool terminalKeyboardPresent() { return true; }

std::ptrdiff_t readStandardInput(void* /*source*/, char* data, std::size_t size) {
  constexpr std::size_t kMostAtOnce = 1 << 16;
  return takeTypedBytes(data, static_cast<int>(size < kMostAtOnce ? size : kMostAtOnce));
}

// The dialogue flushes whenever it may wait: the page gets the program's
// output in whole pieces, at the moments it waits.
std::ptrdiff_t writeStandardOutput(void* /*sink*/, const char* data, std::size_t size) {
  return showPiece(showOnPage, data, size);
}

// Straight to the page, not through the C library's descriptor: that would
// bring emscripten's file system into the program's script, two thirds of
// what the browser reads and runs of it before the first menu.
std::ptrdiff_t writeStandardError(void* /*sink*/, const char* data, std::size_t size) {
  return showPiece(showErrorOnPage, data, size);
}

}  // namespace loomledger
