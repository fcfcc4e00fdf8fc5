#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "storage/path_walk.h"

namespace loomledger {

namespace {

// As many links as the system itself follows before it gives up.
constexpr int kMaxLinks = 40;

// A folder is only ever looked into, never listed: where the system can open
// it for that alone, reading it need not be allowed.
#if defined(O_PATH)
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#elif defined(O_SEARCH)
constexpr int kFolderFlags = O_SEARCH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

bool failWith(int error) {
  errno = error;
  return false;
}

// The names still to walk, the next one last.
using Steps = std::vector<std::string>;

// Puts the names of `path` in front of those still to walk. A path that ends
// in a slash names a folder, as one that ends in "." does.
void pushSteps(const std::string& path, Steps& steps) {
  Steps names;
  std::size_t start = 0;
  while (start < path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::size_t end = slash == std::string::npos ? path.size() : slash;
    if (end > start) names.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  if (path.back() == '/') names.emplace_back(".");
  steps.insert(steps.end(), names.rbegin(), names.rend());
}

// The folder the walk has reached.
struct Place {
  OpenFile folder;
  struct stat status {};
};

bool enter(OpenFile folder, Place& place) {
  if (folder.fd < 0) return false;
  place.folder = std::move(folder);
  return ::fstat(place.folder.fd, &place.status) == 0;
}

bool enterAt(int base, const char* folder, Place& place) {
  return enter(OpenFile(::openat(base, folder, kFolderFlags)), place);
}

bool sameFile(const struct stat& one, const struct stat& other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Goes up until `..` leads nowhere further; false where a folder on the
// way may not be searched.
bool climbToRoot(Place& place) {
  while (true) {
    Place parent;
    if (!enterAt(place.folder.fd, "..", parent)) return false;
    if (sameFile(parent.status, place.status)) return true;
    place = std::move(parent);
  }
}

// The root is reached by going up rather than by opening "/": an emulator
// that runs the program with another system's libraries (qemu's -L) puts
// their folder in the place of "/" when it is named, but not when it is
// reached. Going up needs leave to search every folder above the one the
// walk is in, which the keeper may lack (a program started in another
// user's private folder): there "/" is opened by name, as the system's own
// walk would.
bool enterRoot(Place& place) { return climbToRoot(place) || enterAt(AT_FDCWD, "/", place); }

// One name in the folder reached, looked at without following it: when a
// folder, held open to walk on from.
struct Entry {
  struct stat status {};
  OpenFile opened;
};

bool readLinkAt(int folder, const char* name, std::string& text) {
  std::string buffer(256, '\0');
  while (true) {
    const ssize_t got = ::readlinkat(folder, name, buffer.data(), buffer.size());
    if (got < 0) return false;
    if (static_cast<std::size_t>(got) < buffer.size()) {
      text.assign(buffer, 0, static_cast<std::size_t>(got));
      return true;
    }
    buffer.resize(buffer.size() * 2);
  }
}

#if defined(O_PATH)

// The name is opened as it is, link or not, and everything after is asked of
// that descriptor: the owner checked and the text read are of one link.
bool lookAt(const Place& place, const std::string& name, Entry& entry) {
  entry.opened = OpenFile(::openat(place.folder.fd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  return entry.opened.fd >= 0 && ::fstat(entry.opened.fd, &entry.status) == 0;
}

bool readLink(const Place& /*place*/, const std::string& /*name*/, const Entry& link,
              std::string& text) {
  return readLinkAt(link.opened.fd, "", text);
}

#else

// Systems without O_PATH (macOS) cannot read a link through a descriptor of
// its own, so a link is looked at and read by its name, and looked at again
// after reading: had another link been put in its place meanwhile, or this
// one moved away and back, a different file, owner, size or change time
// would show. Only a folder is held open.
bool lookAt(const Place& place, const std::string& name, Entry& entry) {
  if (::fstatat(place.folder.fd, name.c_str(), &entry.status, AT_SYMLINK_NOFOLLOW) != 0) {
    return false;
  }
  if (!S_ISDIR(entry.status.st_mode)) return true;
  entry.opened = OpenFile(::openat(place.folder.fd, name.c_str(), kFolderFlags | O_NOFOLLOW));
  return entry.opened.fd >= 0 && ::fstat(entry.opened.fd, &entry.status) == 0;
}

bool sameLink(const struct stat& before, const struct stat& after) {
  return S_ISLNK(after.st_mode) && before.st_dev == after.st_dev && before.st_ino == after.st_ino &&
         before.st_uid == after.st_uid && before.st_ctime == after.st_ctime &&
         before.st_size == after.st_size;
}

// A link that changed while it was read is refused: whose text was read
// cannot be known.
bool readLink(const Place& place, const std::string& name, const Entry& link, std::string& text) {
  if (!readLinkAt(place.folder.fd, name.c_str(), text)) return false;
  struct stat after {};
  if (::fstatat(place.folder.fd, name.c_str(), &after, AT_SYMLINK_NOFOLLOW) != 0) return false;
  return sameLink(link.status, after) || failWith(EACCES);
}

#endif

// Takes the link `name` in place of its own name: checked, counted, and its
// text put in front of the names still to walk, an absolute one from the
// root.
bool followLink(Place& place, const std::string& name, const Entry& link, int& followed,
                Steps& steps) {
  if (++followed > kMaxLinks) return failWith(ELOOP);
  if (!trustedIn(place.status, link.status)) return failWith(EACCES);
  std::string target;
  if (!readLink(place, name, link, target)) return false;
  if (target.empty()) return failWith(ENOENT);
  if (target.front() == '/' && !enterRoot(place)) return false;
  pushSteps(target, steps);
  return true;
}

// One step on the way to the last name, which must lead to a folder.
bool stepInto(Place& place, const std::string& name, int& followed, Steps& steps) {
  if (name == ".") return true;
  if (name == "..") return enterAt(place.folder.fd, "..", place);
  Entry entry;
  if (!lookAt(place, name, entry)) return false;
  if (S_ISLNK(entry.status.st_mode)) return followLink(place, name, entry, followed, steps);
  if (!S_ISDIR(entry.status.st_mode)) return failWith(ENOTDIR);
  place.folder = std::move(entry.opened);
  place.status = entry.status;
  return true;
}

// The last step: a link there is followed like any other; whatever else is
// there, or nothing, ends the walk.
bool lastStep(Place& place, const std::string& name, int& followed, Steps& steps, PathEnd& end,
              bool& done) {
  if (name == "." || name == "..") return failWith(EISDIR);
  Entry entry;
  end.exists = lookAt(place, name, entry);
  if (!end.exists && errno != ENOENT) return false;
  if (end.exists && S_ISLNK(entry.status.st_mode)) {
    return followLink(place, name, entry, followed, steps);
  }
  end.folder = std::move(place.folder);
  end.folderStatus = place.status;
  end.name = name;
  end.status = entry.status;
  done = true;
  return true;
}

// An access control list that lets others write shows in the group's bits,
// its mask.
bool othersMayWrite(const struct stat& folder) {
  return (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

}  // namespace

bool trustedIn(const struct stat& folder, const struct stat& entry) {
  return !othersMayWrite(folder) || entry.st_uid == ::geteuid() || entry.st_uid == folder.st_uid;
}

bool walkPath(const std::filesystem::path& path, PathEnd& end) {
  const std::string& text = path.native();
  if (text.empty()) return failWith(ENOENT);
  Place place;
  if (!enterAt(AT_FDCWD, ".", place) || (text.front() == '/' && !enterRoot(place))) return false;
  Steps steps;
  pushSteps(text, steps);
  int followed = 0;
  bool done = false;
  // Every path, and every link's text, has at least one name to walk.
  while (!done) {
    const std::string name = std::move(steps.back());
    steps.pop_back();
    const bool walked = steps.empty() ? lastStep(place, name, followed, steps, end, done)
                                      : stepInto(place, name, followed, steps);
    if (!walked) return false;
  }
  return true;
}

}  // namespace loomledger
