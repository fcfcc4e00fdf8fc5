#include <emscripten.h>

#include <cerrno>
#include <string>

#include "storage/error_text.h"
#include "storage/price_file.h"
#include "storage/price_image.h"

// In the browser the file lives in a store the page keeps in its IndexedDB,
// shared by every tab of the page. A load reads the store as it is at that
// moment and a save writes it at once, as a native program reads and writes
// the disk: what another tab saved in between is what the next load finds.
// The store writes a record whole or not at all, so a save that fails
// leaves the previous file as it was. It keeps each file under its whole
// path, as the earlier editions' file system did, and puts one named
// without a folder in the program's own.

namespace {

// Up to `size` bytes of the stored file `path` into `data`: how many, or
// minus `missing` when there is none, or minus `failure` when the store
// could not be read.
EM_ASYNC_JS(int, readFromStore,
            (const char* path, unsigned char* data, int size, int missing, int failure), {
              const name = UTF8ToString(path);
              try {
                const bytes = await Module.loomledgerStore.read(name);
                if (bytes == null) return -missing;
                const taken = bytes.subarray(0, size);
                HEAPU8.set(taken, data);
                return taken.length;
              } catch (error) {
                return -failure;
              }
            });

// Puts the `size` bytes at `data` in the store as the file `path`: 0, or
// `failure` when the browser would not keep them (no IndexedDB, no room).
EM_ASYNC_JS(int, writeToStore, (const char* path, const unsigned char* data, int size, int failure),
            {
              const name = UTF8ToString(path);
              const bytes = HEAPU8.slice(data, data + size);
              return await Module.loomledgerStore.write(bytes, name) ? 0 : failure;
            });

bool fail(std::string& reason) {
  reason = loomledger::errorText(errno);
  return false;
}

}  // namespace

namespace loomledger {

bool savePriceFile(const std::filesystem::path& file, const PriceBook& book, std::string& reason) {
  const std::string name = file.string();
  const PriceImage image = encodePriceBook(book);
  errno = writeToStore(name.c_str(), image.data(), static_cast<int>(image.size()), EIO);
  if (errno != 0) return fail(reason);
  return true;
}

bool loadPriceFile(const std::filesystem::path& file, PriceBook& book, std::string& reason) {
  const std::string name = file.string();
  PriceImage saved{};
  const int got =
      readFromStore(name.c_str(), saved.data(), static_cast<int>(saved.size()), ENOENT, EIO);
  if (got < 0) {
    errno = -got;
    return fail(reason);
  }
  book = overlayPriceImage(book, saved, static_cast<std::size_t>(got));
  return true;
}

}  // namespace loomledger
