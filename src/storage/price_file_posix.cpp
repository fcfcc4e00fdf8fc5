#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/xattr.h>
#endif

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <utility>

#include "storage/error_text.h"
#include "storage/path_walk.h"
#include "storage/price_file.h"
#include "storage/price_image.h"

namespace loomledger {

namespace {

// As many names as mkstemp tries before it gives up.
constexpr int kTemporaryTries = 100;

constexpr const char* kNotARegularFile = "Not a regular file";

bool fail(std::string& reason) {
  reason = errorText(errno);
  return false;
}

bool failWith(int error, std::string& reason) {
  errno = error;
  return fail(reason);
}

// A FIFO, a device or a socket named like the price file is neither read
// nor replaced: opening one could block or disturb it.
bool isPlainFile(const struct stat& status, std::string& reason) {
  if (S_ISREG(status.st_mode)) return true;
  if (S_ISDIR(status.st_mode)) return failWith(EISDIR, reason);
  reason = kNotARegularFile;
  return false;
}

// What the new file keeps of the one it replaces: the permission bits, never
// set-user-ID, set-group-ID or sticky, the access control list, and the
// owner and group where the saver may give them. A first save keeps nothing:
// it gets what creating any file would.
struct Rights {
  bool replacing = false;
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
  bool hasAcl = false;
  std::string acl;
};

#ifdef __linux__
constexpr const char* kAccessAcl = "system.posix_acl_access";

// A file without an access control list and a file system without them
// look alike here: there is nothing to keep.
bool readAccessAcl(int fd, Rights& rights) {
  while (true) {
    const ssize_t size = ::fgetxattr(fd, kAccessAcl, nullptr, 0);
    if (size <= 0) return size == 0 || errno == ENODATA || errno == ENOTSUP;
    rights.acl.resize(static_cast<std::size_t>(size));
    const ssize_t got = ::fgetxattr(fd, kAccessAcl, rights.acl.data(), rights.acl.size());
    if (got >= 0) {
      rights.acl.resize(static_cast<std::size_t>(got));
      rights.hasAcl = got > 0;
      return true;
    }
    if (errno != ERANGE) return false;  // it grew meanwhile: ask again
  }
}

// Without an access control list to keep, one the folder's default list gave
// the temporary goes: the new file grants no one what the old one did not.
bool keepAccessAcl(int fd, const Rights& rights) {
  if (rights.hasAcl)
    return ::fsetxattr(fd, kAccessAcl, rights.acl.data(), rights.acl.size(), 0) == 0;
  return ::fremovexattr(fd, kAccessAcl) == 0 || errno == ENODATA || errno == ENOTSUP;
}
#else
// Elsewhere access control lists are not POSIX's draft lists, kept in an
// extended attribute; the permission bits are all that is kept there.
bool readAccessAcl(int /*fd*/, Rights& /*rights*/) { return true; }
bool keepAccessAcl(int /*fd*/, const Rights& /*rights*/) { return true; }
#endif

// An existing file that may not be written stays protected: the save fails
// as writing to it would, and as the system refuses to replace another
// user's file in a sticky folder shared with others, root's save included.
bool rightsForNewFile(const PathEnd& end, Rights& rights, std::string& reason) {
  if (!end.exists) return true;
  if (!isPlainFile(end.status, reason)) return false;
  const bool sticky = (end.folderStatus.st_mode & S_ISVTX) != 0;
  if (sticky && !trustedIn(end.folderStatus, end.status)) return failWith(EACCES, reason);
  const OpenFile writable(::openat(end.folder.fd, end.name.c_str(),
                                   O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
  if (writable.fd < 0) return fail(reason);
  rights.replacing = true;
  rights.mode = static_cast<mode_t>(end.status.st_mode & 0777);
  rights.owner = end.status.st_uid;
  rights.group = end.status.st_gid;
  return readAccessAcl(writable.fd, rights) || fail(reason);
}

// Root's save leaves the keeper's file the keeper's; anyone else keeps at
// least the group where they belong to it. Where neither may be set the
// new file is the saver's, as with any editor.
void keepOwner(int fd, const Rights& rights) {
  if (::fchown(fd, rights.owner, rights.group) == 0) return;
  ::fchown(fd, static_cast<uid_t>(-1), rights.group);
}

// Six characters for a temporary's name, as mkstemp picks them. The name
// need only be hard to guess: creating it exclusively keeps it safe.
std::string randomSuffix() {
  static std::uint64_t state = 0;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  state += 0x9e3779b97f4a7c15u ^ static_cast<std::uint64_t>(now.tv_nsec) ^
           (static_cast<std::uint64_t>(::getpid()) << 32);
  std::uint64_t mixed = state;
  mixed = (mixed ^ (mixed >> 30)) * 0xbf58476d1ce4e5b9u;
  mixed = (mixed ^ (mixed >> 27)) * 0x94d049bb133111ebu;
  mixed ^= mixed >> 31;
  constexpr std::string_view kLetters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix(6, ' ');
  for (char& letter : suffix) {
    letter = kLetters[mixed % kLetters.size()];
    mixed /= kLetters.size();
  }
  return suffix;
}

// A new file "<name>.XXXXXX" beside the one it is to replace, never one
// that was there before, and never through a link. A first save's is made
// as any new file is, the umask or the folder's default access control list
// deciding; one that replaces a file starts closed to all but its owner and
// is given the old file's rights before it holds any price, so that it never
// grants more than the file it replaces while it holds them.
OpenFile createTemporary(const PathEnd& end, const Rights& rights, std::string& name) {
  const mode_t mode = rights.replacing ? 0600 : 0666;
  for (int attempt = 0; attempt < kTemporaryTries; ++attempt) {
    name = end.name + "." + randomSuffix();
    OpenFile temporary(::openat(end.folder.fd, name.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (temporary.fd >= 0 || errno != EEXIST) return temporary;
  }
  return OpenFile();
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

// The mode first, since a new access control list sets the group's bits.
bool takeOverRights(int fd, const Rights& rights) {
  if (!rights.replacing) return true;
  keepOwner(fd, rights);
  return ::fchmod(fd, rights.mode) == 0 && keepAccessAcl(fd, rights);
}

// Writes, flushes and closes the temporary; false with errno set on failure.
bool fillTemporary(OpenFile temporary, const Rights& rights, const PriceImage& image) {
  const bool written = takeOverRights(temporary.fd, rights) && writeAll(temporary.fd, image) &&
                       flushToDisk(temporary.fd) == 0;
  const int writeError = errno;
  const bool closed = ::close(std::exchange(temporary.fd, -1)) == 0;
  if (!written) errno = writeError;
  return written && closed;
}

// The rename is only durable once the folder itself is on disk. The new
// file is complete and in place by then, so a failure here is not reported.
void syncFolder(const PathEnd& end) {
  const OpenFile folder(::openat(end.folder.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.fd >= 0) ::fsync(folder.fd);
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

// Opens the end of the chain for reading only when it is a plain file,
// checked again on the open file in case another was put in its place.
bool openPlainFile(const PathEnd& end, OpenFile& file, std::string& reason) {
  if (!end.exists) return failWith(ENOENT, reason);
  if (!isPlainFile(end.status, reason)) return false;
  file = OpenFile(::openat(end.folder.fd, end.name.c_str(),
                           O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
  struct stat status {};
  if (file.fd < 0 || ::fstat(file.fd, &status) != 0) return fail(reason);
  return isPlainFile(status, reason);
}

}  // namespace

bool savePriceFile(const std::filesystem::path& file, const PriceBook& book, std::string& reason) {
  PathEnd end;
  Rights rights;
  if (!walkPath(file, end)) return fail(reason);
  if (!rightsForNewFile(end, rights, reason)) return false;
  std::string temporary;
  OpenFile created = createTemporary(end, rights, temporary);
  if (created.fd < 0) return fail(reason);
  if (!fillTemporary(std::move(created), rights, encodePriceBook(book)) ||
      ::renameat(end.folder.fd, temporary.c_str(), end.folder.fd, end.name.c_str()) != 0) {
    const int error = errno;
    ::unlinkat(end.folder.fd, temporary.c_str(), 0);
    return failWith(error, reason);
  }
  syncFolder(end);
  return true;
}

bool loadPriceFile(const std::filesystem::path& file, PriceBook& book, std::string& reason) {
  PathEnd end;
  OpenFile opened;
  if (!walkPath(file, end)) return fail(reason);
  if (!openPlainFile(end, opened, reason)) return false;
  PriceImage saved{};
  const ssize_t got = readUpTo(opened.fd, saved.data(), saved.size());
  if (got < 0) return fail(reason);
  book = overlayPriceImage(book, saved, static_cast<std::size_t>(got));
  return true;
}

}  // namespace loomledger
