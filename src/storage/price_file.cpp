#include "storage/price_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "storage/price_image.h"

namespace loomledger {

namespace {

bool fail(std::string& reason) {
  reason = std::strerror(errno);
  return false;
}

// The mode the new file gets: that of the file it replaces, or what creating
// it afresh would give.
bool modeForNewFile(const std::filesystem::path& file, mode_t& mode) {
  // O_NONBLOCK keeps a FIFO of that name from stalling the save.
  const int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) return false;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
    return true;
  }
  struct stat status {};
  const bool known = ::fstat(fd, &status) == 0;
  ::close(fd);
  mode = status.st_mode & 07777;
  return known;
}

bool writeAll(int fd, const PriceImage& image) {
  std::size_t done = 0;
  while (done < image.size()) {
    const ssize_t written = ::write(fd, image.data() + done, image.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

// Writes, flushes and closes the temporary; false with errno set on failure.
bool fillTemporary(int fd, mode_t mode, const PriceImage& image) {
  const bool written = ::fchmod(fd, mode) == 0 && writeAll(fd, image) && ::fsync(fd) == 0;
  const int writeError = errno;
  const bool closed = ::close(fd) == 0;
  if (!written) errno = writeError;
  return written && closed;
}

// The rename is only durable once the directory itself is on disk. The new
// file is complete and in place by then, so a failure here is not reported.
void syncDirectoryOf(const std::filesystem::path& file) {
  const std::filesystem::path parent = file.parent_path();
  const int fd = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

ssize_t readUpTo(int fd, unsigned char* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = ::read(fd, buffer + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<ssize_t>(done);
}

}  // namespace

bool savePriceFile(const std::filesystem::path& file, const PriceBook& book, std::string& reason) {
  mode_t mode = 0;
  if (!modeForNewFile(file, mode)) return fail(reason);
  std::string temporary = file.string() + ".XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return fail(reason);
  if (!fillTemporary(fd, mode, encodePriceBook(book)) ||
      ::rename(temporary.c_str(), file.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    errno = error;
    return fail(reason);
  }
  syncDirectoryOf(file);
  return true;
}

bool loadPriceFile(const std::filesystem::path& file, PriceBook& book, std::string& reason) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return fail(reason);
  PriceImage image = encodePriceBook(book);
  PriceImage saved{};
  const ssize_t got = readUpTo(fd, saved.data(), saved.size());
  const int readError = errno;
  ::close(fd);
  if (got < 0) {
    errno = readError;
    return fail(reason);
  }
  std::copy_n(saved.begin(), got, image.begin());
  book = decodePriceBook(image);
  return true;
}

}  // namespace loomledger
