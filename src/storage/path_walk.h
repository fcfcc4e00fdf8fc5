// Finding the file a path names one name at a time, as the system would,
// with the program itself deciding at every step which links to follow.
//
// The rule: in a folder that anyone but its owner may write (the group's or
// others' write bit is set, sticky bit or not; an access control list shows
// there as the group's bits), a symbolic link is followed only when it
// belongs to the user running the program or to the folder's owner. Anyone
// who may write such a folder could have put another link there, to aim a
// save or a load at any file of the user's; so the walk ends with EACCES
// instead, and nothing is read, created or replaced. This is the system's
// own rule for links in folders such as /tmp, widened to every folder others
// may write, and held whatever the system's setting for it, since the
// system resolves no step of the path: each name is opened in the folder
// before it without following a link. Links in folders that only their
// owner may write are followed, whoever owns them.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>

namespace loomledger {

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

// Where a path leads: a name in a folder held open, so that what is checked
// there is where the file is then read or replaced, however the paths to it
// change meanwhile. The name is never a link.
struct PathEnd {
  OpenFile folder;
  struct stat folderStatus {};
  std::string name;
  bool exists = false;
  struct stat status {};  // what is there, when something is
};

// Walks `path`, a relative one from the current working directory, through
// every link on the way and at its end, as many as the system would follow
// (40 in all) and each relative one from the folder that holds it; `..`
// goes up from the folder the walk has reached. A dangling link at the end
// names the file a save creates. False with errno set when a step fails; a
// path whose last step names a folder (`dir/`, `.`, `..`) fails with EISDIR.
bool walkPath(const std::filesystem::path& path, PathEnd& end);

// Whether `entry`, which lies in `folder`, is trusted by the rule above.
bool trustedIn(const struct stat& folder, const struct stat& entry);

}  // namespace loomledger
