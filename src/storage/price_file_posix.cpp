#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <utility>

#include "storage/error_text.h"
#include "storage/price_file.h"
#include "storage/price_image.h"

namespace loomledger {

namespace {

// As many links as the system itself follows before it gives up.
constexpr int kMaxLinks = 40;
// As many names as mkstemp tries before it gives up.
constexpr int kTemporaryTries = 100;

constexpr const char* kNotARegularFile = "Not a regular file";

// A folder is only ever looked into, never listed: where the system can open
// it for that alone, reading it need not be allowed.
#if defined(O_PATH)
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#elif defined(O_SEARCH)
constexpr int kFolderFlags = O_SEARCH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

bool fail(std::string& reason) {
  reason = errorText(errno);
  return false;
}

bool failWith(int error, std::string& reason) {
  errno = error;
  return fail(reason);
}

// A file descriptor, closed with its holder.
struct OpenFile {
  OpenFile() = default;
  explicit OpenFile(int descriptor) : fd(descriptor) {}
  OpenFile(OpenFile&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
  OpenFile& operator=(OpenFile&& other) noexcept {
    std::swap(fd, other.fd);
    return *this;
  }
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  int fd = -1;
};

// Where the chain of links that starts at the price file's name ends: a name
// in a folder held open, so that what is checked there is where the file is
// then read or replaced, however the paths to it change meanwhile.
struct ChainEnd {
  OpenFile folder;
  struct stat folderStatus {};
  std::string name;
  bool exists = false;
  struct stat status {};  // what is there, when something is
};

// A FIFO, a device or a socket named like the price file is neither read
// nor replaced: opening one could block or disturb it.
bool isPlainFile(const struct stat& status, std::string& reason) {
  if (S_ISREG(status.st_mode)) return true;
  if (S_ISDIR(status.st_mode)) return failWith(EISDIR, reason);
  reason = kNotARegularFile;
  return false;
}

// The system's rule for folders such as /tmp, which anyone may write but
// where only an entry's owner may remove it: an entry there is trusted only
// when it belongs to the user running the program or to the folder's owner.
// Another user's link is not followed and another user's file not replaced,
// whatever the system's own setting for it, since the program follows its
// links itself rather than through the system.
bool trustedIn(const struct stat& folder, const struct stat& entry) {
  const bool sharedWithOthers = (folder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
  return !sharedWithOthers || entry.st_uid == ::geteuid() || entry.st_uid == folder.st_uid;
}

bool readLink(int folder, const std::string& name, std::string& target) {
  std::string buffer(256, '\0');
  while (true) {
    const ssize_t got = ::readlinkat(folder, name.c_str(), buffer.data(), buffer.size());
    if (got < 0) return false;
    if (static_cast<std::size_t>(got) < buffer.size()) {
      target.assign(buffer, 0, static_cast<std::size_t>(got));
      return true;
    }
    buffer.resize(buffer.size() * 2);
  }
}

// Opens the folder of `path`, a relative one taken against `base`, and looks
// at the name in it without following a link there.
bool lookAt(int base, const std::filesystem::path& path, ChainEnd& end, std::string& reason) {
  if (path.empty()) return failWith(ENOENT, reason);
  const std::filesystem::path folder = path.parent_path();
  end.folder = OpenFile(::openat(base, folder.empty() ? "." : folder.c_str(), kFolderFlags));
  if (end.folder.fd < 0 || ::fstat(end.folder.fd, &end.folderStatus) != 0) return fail(reason);
  // A path that ends in a slash names a folder.
  end.name = path.filename().string();
  if (end.name.empty()) return failWith(EISDIR, reason);
  end.exists = ::fstatat(end.folder.fd, end.name.c_str(), &end.status, AT_SYMLINK_NOFOLLOW) == 0;
  return end.exists || errno == ENOENT || fail(reason);
}

// Follows `file`'s chain of symbolic links, each relative target taken
// against its link's folder, to the name at its end, which need not exist:
// a dangling link names the file a save creates. A link is read only once
// its owner is trusted where it lies; in a folder shared with others, no one
// else can then put another link in its place before it is read, since
// there only its owner, the folder's owner and root may remove it.
bool followLinks(const std::filesystem::path& file, ChainEnd& end, std::string& reason) {
  if (!lookAt(AT_FDCWD, file, end, reason)) return false;
  for (int hop = 0; end.exists && S_ISLNK(end.status.st_mode); ++hop) {
    if (hop == kMaxLinks) return failWith(ELOOP, reason);
    if (!trustedIn(end.folderStatus, end.status)) return failWith(EACCES, reason);
    std::string target;
    if (!readLink(end.folder.fd, end.name, target)) return fail(reason);
    const OpenFile linkFolder = std::move(end.folder);
    if (!lookAt(linkFolder.fd, target, end, reason)) return false;
  }
  return true;
}

// What the new file keeps of the one it replaces: the permission bits, never
// set-user-ID, set-group-ID or sticky, and the owner and group where the
// saver may give them. A first save gets what creating any file would.
struct Rights {
  mode_t mode = 0;
  bool keepOwner = false;
  uid_t owner = 0;
  gid_t group = 0;
};

// An existing file that may not be written stays protected: the save fails
// as writing to it would, and as the system refuses to replace another
// user's file in a folder shared with others, root's save included.
bool rightsForNewFile(const ChainEnd& end, Rights& rights, std::string& reason) {
  if (!end.exists) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    rights.mode = 0666 & ~mask;
    return true;
  }
  if (!isPlainFile(end.status, reason)) return false;
  if (!trustedIn(end.folderStatus, end.status)) return failWith(EACCES, reason);
  const OpenFile writable(::openat(end.folder.fd, end.name.c_str(),
                                   O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
  if (writable.fd < 0) return fail(reason);
  rights = {static_cast<mode_t>(end.status.st_mode & 0777), true, end.status.st_uid,
            end.status.st_gid};
  return true;
}

// Root's save leaves the keeper's file the keeper's; anyone else keeps at
// least the group where they belong to it. Where neither may be set the
// new file is the saver's, as with any editor.
void keepOwner(int fd, const Rights& rights) {
  if (!rights.keepOwner || ::fchown(fd, rights.owner, rights.group) == 0) return;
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
// that was there before, and never through a link.
OpenFile createTemporary(const ChainEnd& end, std::string& name) {
  for (int attempt = 0; attempt < kTemporaryTries; ++attempt) {
    name = end.name + "." + randomSuffix();
    OpenFile temporary(::openat(end.folder.fd, name.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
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

// Writes, flushes and closes the temporary; false with errno set on failure.
bool fillTemporary(OpenFile temporary, const Rights& rights, const PriceImage& image) {
  keepOwner(temporary.fd, rights);
  const bool written = ::fchmod(temporary.fd, rights.mode) == 0 && writeAll(temporary.fd, image) &&
                       flushToDisk(temporary.fd) == 0;
  const int writeError = errno;
  const bool closed = ::close(std::exchange(temporary.fd, -1)) == 0;
  if (!written) errno = writeError;
  return written && closed;
}

// The rename is only durable once the folder itself is on disk. The new
// file is complete and in place by then, so a failure here is not reported.
void syncFolder(const ChainEnd& end) {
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
bool openPlainFile(const ChainEnd& end, OpenFile& file, std::string& reason) {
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
  ChainEnd end;
  Rights rights;
  if (!followLinks(file, end, reason) || !rightsForNewFile(end, rights, reason)) return false;
  std::string temporary;
  OpenFile created = createTemporary(end, temporary);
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
  ChainEnd end;
  OpenFile opened;
  if (!followLinks(file, end, reason) || !openPlainFile(end, opened, reason)) return false;
  PriceImage saved{};
  const ssize_t got = readUpTo(opened.fd, saved.data(), saved.size());
  if (got < 0) return fail(reason);
  book = overlayPriceImage(book, saved, static_cast<std::size_t>(got));
  return true;
}

}  // namespace loomledger
