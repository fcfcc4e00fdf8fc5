#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "storage/price_file.h"
#include "storage/price_image.h"

namespace loomledger {

namespace {

// As many links as the system itself follows before it gives up.
constexpr int kMaxLinks = 40;

constexpr const char* kNotARegularFile = "Not a regular file";

bool fail(std::string& reason) {
  reason = std::strerror(errno);
  return false;
}

// A FIFO, a device or a socket named like the price file is neither read
// nor replaced: opening one could block or disturb it.
bool isPlainFile(const struct stat& status, std::string& reason) {
  if (S_ISREG(status.st_mode)) return true;
  if (S_ISDIR(status.st_mode)) {
    errno = EISDIR;
    return fail(reason);
  }
  reason = kNotARegularFile;
  return false;
}

// The file a save replaces: `file` itself, or the end of its chain of
// symbolic links, each relative target taken against its link's folder. The
// end need not exist yet: a dangling link names the file to create.
bool followLinks(const std::filesystem::path& file, std::filesystem::path& end,
                 std::string& reason) {
  end = file;
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    struct stat status {};
    if (::lstat(end.c_str(), &status) != 0) return errno == ENOENT || fail(reason);
    if (!S_ISLNK(status.st_mode)) return true;
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(end, error);
    if (error) {
      reason = error.message();
      return false;
    }
    end = target.is_absolute() ? target : end.parent_path() / target;
  }
  errno = ELOOP;
  return fail(reason);
}

// The mode the new file gets: that of the file it replaces, or what creating
// it afresh would give. An existing file that may not be written stays
// protected: the save fails as writing to it would.
bool modeForNewFile(const std::filesystem::path& file, mode_t& mode, std::string& reason) {
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0) {
    if (errno != ENOENT) return fail(reason);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
    return true;
  }
  if (!isPlainFile(status, reason)) return false;
  const int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return fail(reason);
  ::close(fd);
  mode = status.st_mode & 07777;
  return true;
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

// On macOS fsync() stops at the drive's cache; only F_FULLFSYNC reaches the
// disk. A file system that does not know it still has fsync().
int flushToDisk(int fd) {
#ifdef F_FULLFSYNC
  if (::fcntl(fd, F_FULLFSYNC) == 0) return 0;
#endif
  return ::fsync(fd);
}

// Writes, flushes and closes the temporary; false with errno set on failure.
bool fillTemporary(int fd, mode_t mode, const PriceImage& image) {
  const bool written = ::fchmod(fd, mode) == 0 && writeAll(fd, image) && flushToDisk(fd) == 0;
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

// Opens the file for reading only when it is a plain file, checked again on
// the open file in case another was put in its place meanwhile.
bool openPlainFile(const std::filesystem::path& file, int& fd, std::string& reason) {
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0) return fail(reason);
  if (!isPlainFile(status, reason)) return false;
  fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return fail(reason);
  const bool plain = ::fstat(fd, &status) == 0 ? isPlainFile(status, reason) : fail(reason);
  if (!plain) ::close(fd);
  return plain;
}

}  // namespace

bool savePriceFile(const std::filesystem::path& file, const PriceBook& book, std::string& reason) {
  std::filesystem::path target;
  mode_t mode = 0;
  if (!followLinks(file, target, reason) || !modeForNewFile(target, mode, reason)) return false;
  std::string temporary = target.string() + ".XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return fail(reason);
  if (!fillTemporary(fd, mode, encodePriceBook(book)) ||
      ::rename(temporary.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    errno = error;
    return fail(reason);
  }
  syncDirectoryOf(target);
  return true;
}

bool loadPriceFile(const std::filesystem::path& file, PriceBook& book, std::string& reason) {
  int fd = -1;
  if (!openPlainFile(file, fd, reason)) return false;
  PriceImage saved{};
  const ssize_t got = readUpTo(fd, saved.data(), saved.size());
  const int readError = errno;
  ::close(fd);
  if (got < 0) {
    errno = readError;
    return fail(reason);
  }
  book = overlayPriceImage(book, saved, static_cast<std::size_t>(got));
  return true;
}

}  // namespace loomledger
