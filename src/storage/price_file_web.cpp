#include <emscripten.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>
#include <string_view>

#include "storage/error_text.h"
#include "storage/price_file.h"
#include "storage/price_image.h"

// In the browser the current folder is a store the page keeps in its
// IndexedDB: read in before the program starts, written back here after
// every save. The file system in between lives in memory only.

namespace {

// Writes the folder back to the browser's store: 0, or `failure` when the
// browser would not keep it (no IndexedDB, or no room left).
EM_ASYNC_JS(int, keepInBrowser, (int failure),
            { return await Module.loomledgerStore.keep() ? 0 : failure; });

bool fail(std::string& reason) {
  reason = loomledger::errorText(errno);
  return false;
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The browser's file system applies no umask (the C library's, 0777, is
// only kept, never used) and checks the mode: the new file gets the mode a
// POSIX system's usual umask would give it. A mode taken from the umask
// would leave it unreadable.
constexpr mode_t kFileMode = 0644;

bool writeFile(const std::string& name, std::string_view bytes) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kFileMode);
  if (fd < 0) return false;
  const bool written = writeAll(fd, bytes);
  const int writeError = errno;
  const bool closed = ::close(fd) == 0;
  if (!written) errno = writeError;
  return written && closed;
}

ssize_t readUpTo(int fd, unsigned char* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = ::read(fd, buffer + done, size - done);
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<ssize_t>(done);
}

// How many bytes of the file went into `saved`, or -1 with errno set.
ssize_t readImage(int fd, loomledger::PriceImage& saved) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return -1;
  if (S_ISDIR(status.st_mode)) {
    errno = EISDIR;
    return -1;
  }
  return readUpTo(fd, saved.data(), saved.size());
}

// The whole of what the file `name` holds; false when it cannot be read.
bool readWhole(const std::string& name, std::string& bytes) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::array<char, 4096> piece{};
  ssize_t got = 0;
  while ((got = ::read(fd, piece.data(), piece.size())) > 0) {
    bytes.append(piece.data(), static_cast<std::size_t>(got));
  }
  ::close(fd);
  return got == 0;
}

// A complete copy is written beside the file and then put in its place.
bool replaceFile(const std::string& name, std::string_view bytes) {
  const std::string temporary = name + ".new";
  if (writeFile(temporary, bytes) && ::rename(temporary.c_str(), name.c_str()) == 0) return true;
  const int error = errno;
  ::unlink(temporary.c_str());
  errno = error;
  return false;
}

}  // namespace

namespace loomledger {

// A save the browser would not keep is undone, so that what a load finds
// later in this run is what the browser will give back on the next.
bool savePriceFile(const std::filesystem::path& file, const PriceBook& book, std::string& reason) {
  const std::string name = file.string();
  std::string previous;
  const bool hadPrevious = readWhole(name, previous);
  const PriceImage image = encodePriceBook(book);
  if (!replaceFile(name,
                   std::string_view(reinterpret_cast<const char*>(image.data()), image.size()))) {
    return fail(reason);
  }
  errno = keepInBrowser(EIO);
  if (errno == 0) return true;
  const int error = errno;
  if (hadPrevious) {
    replaceFile(name, previous);
  } else {
    ::unlink(name.c_str());
  }
  errno = error;
  return fail(reason);
}

bool loadPriceFile(const std::filesystem::path& file, PriceBook& book, std::string& reason) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(reason);
  PriceImage saved{};
  const ssize_t got = readImage(fd, saved);
  const int error = errno;
  ::close(fd);
  errno = error;
  if (got < 0) return fail(reason);
  book = overlayPriceImage(book, saved, static_cast<std::size_t>(got));
  return true;
}

}  // namespace loomledger
