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

}  // namespace

namespace loomledger {

void waitForTerminalKey() { takeOneKey(); }

std::ptrdiff_t readStandardInput(void* /*source*/, char* data, std::size_t size) {
  constexpr std::size_t kMostAtOnce = 1 << 16;
  return takeTypedBytes(data, static_cast<int>(size < kMostAtOnce ? size : kMostAtOnce));
}

// The system's texts here are the C library's, plain ASCII.
void showSystemText(std::ostream& out, std::string_view text) { out << text; }

}  // namespace loomledger
