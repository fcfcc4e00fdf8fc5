#include <emscripten.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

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

bool writeAll(int fd, const loomledger::PriceImage& image) {
  std::size_t done = 0;
  while (done < image.size()) {
    const ssize_t written = ::write(fd, image.data() + done, image.size() - done);
    if (written < 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

// The browser's file system applies no umask (the C library's, 0777, is
// only kept, never used) and checks the mode: the new file gets the mode a
// POSIX system's usual umask would give it. A mode taken from the umask
// would leave it unreadable.
constexpr mode_t kFileMode = 0644;

bool writeFile(const std::string& name, const loomledger::PriceImage& image) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kFileMode);
  if (fd < 0) return false;
  const bool written = writeAll(fd, image);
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

}  // namespace

namespace loomledger {

// A complete copy is written beside the file and then put in its place, so
// a failed save leaves the previous file whole.
bool savePriceFile(const std::filesystem::path& file, const PriceBook& book, std::string& reason) {
  const std::string name = file.string();
  const std::string temporary = name + ".new";
  if (!writeFile(temporary, encodePriceBook(book)) ||
      ::rename(temporary.c_str(), name.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    errno = error;
    return fail(reason);
  }
  errno = keepInBrowser(EIO);
  return errno == 0 || fail(reason);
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
