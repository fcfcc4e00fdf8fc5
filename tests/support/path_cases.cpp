#include "support/path_cases.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <system_error>

#include "storage/path_walk.h"
#include "support/joined.h"

namespace loomledger::testing {

namespace {

// The most `..` one path or one link's text holds: a path and the 40 links
// the kernel follows at most can climb no more than this many folders
// together above the tree's own.
constexpr int kMostUpsInAPath = 3;
constexpr int kMostUpsInALink = 2;
constexpr int kFoldersAbove = 41 * kMostUpsInAPath + 1;

constexpr const char* kFolders[] = {"a", "a/b", "c", "a/b/d", "c/e"};
constexpr const char* kFileNames[] = {"f", "g"};
constexpr const char* kLinkNames[] = {"k", "l", "m", "n"};
// What paths and links' texts are made of: every name a tree may hold, one
// it never does, the first links of a chain, `.` and `..`.
constexpr const char* kSteps[] = {"a", "b", "c", "d",  "e",  "f",  "g", "k",  "l",
                                  "m", "n", "z", "c0", "c1", "c2", ".", "..", ".."};

// Names joined by slashes (now and then two), perhaps ending in a slash.
std::string someSteps(Draw& draw, int& ups, int mostUps) {
  std::string text;
  const std::size_t count = 1 + draw.below(3);
  for (std::size_t i = 0; i < count; ++i) {
    std::string step = draw.pick(kSteps);
    if (step == ".." && ++ups > mostUps) step = "a";
    if (i > 0) text += draw.oneIn(8) ? "//" : "/";
    text += step;
  }
  return text;
}

// A path or a link's text: names at random, or the way to an entry the tree
// has, from the root, from the tree's folder or from `from` (where a link
// lies), and perhaps further names after it.
std::string someWay(Draw& draw, const std::string& root, const std::vector<std::string>& entries,
                    const std::string& from, int mostUps) {
  int ups = 0;
  std::string text;
  if (!entries.empty() && !draw.oneIn(3)) {
    const std::string& entry = draw.pick(entries);
    const auto depth =
        static_cast<int>(std::count(from.begin(), from.end(), '/')) + (from.empty() ? 0 : 1);
    if (!root.empty() && (draw.oneIn(3) || depth > mostUps)) {
      text = joined(draw.oneIn(4) ? "/.." : "", root, "/", entry);
    } else {
      for (ups = 0; ups < depth; ++ups) text += "../";
      text += entry;
    }
    if (draw.oneIn(2)) text += joined("/", someSteps(draw, ups, mostUps));
  } else {
    text = someSteps(draw, ups, mostUps);
  }
  if (draw.oneIn(6)) text += draw.oneIn(2) ? "/" : "/.";
  return text;
}

// Where a chain of links ends: a file, a folder, a link, nothing, a loop.
constexpr const char* kChainEnds[] = {"f", "a", "a/f", "k", "z", "c0", "a/", "f/"};

void addChain(Draw& draw, Tree& tree) {
  const std::size_t length = 37 + draw.below(7);  // 37 to 43 links
  for (std::size_t i = 0; i < length; ++i) {
    std::string next = joined("c", std::to_string(i + 1));
    if (i + 1 == length) next = draw.pick(kChainEnds);
    tree.links.push_back({joined("c", std::to_string(i)), next});
  }
}

std::string inFolder(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "/" + name;
}

int errorOf(bool succeeded) { return succeeded ? 0 : errno; }

std::string errorText(int error) {
  return joined(std::to_string(error), " (", std::strerror(error), ")");
}

std::string identity(const struct stat& status) {
  return joined(std::to_string(status.st_dev), ":", std::to_string(status.st_ino),
                S_ISDIR(status.st_mode) ? " (a folder)" : "");
}

bool sameFile(const struct stat& one, const struct stat& other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// What the walk reached, for a failure message.
std::string walked(bool succeeded, int error, const PathEnd& end) {
  if (!succeeded) return joined("fails with ", errorText(error));
  if (end.exists) return joined("reaches ", identity(end.status));
  return joined("names \"", end.name, "\", not there, in the folder ", identity(end.folderStatus));
}

// The kernel found nothing there: it creates the file a save would, and
// the walk must have named that file. The file goes again either way.
std::optional<std::string> compareCreated(const std::string& path, bool succeeded, int error,
                                          const PathEnd& end) {
  const OpenFile created(
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0600));
  if (created.fd < 0) {
    const int kernelError = errno;
    if (!succeeded && error == kernelError) return std::nullopt;
    // A name that is not there, followed by a slash: the kernel, asked to
    // create it, says it would have to be a folder; the walk finds no folder
    // to walk into. A save fails either way.
    if (!succeeded && error == ENOENT && kernelError == EISDIR) return std::nullopt;
    return joined("the kernel finds nothing there and cannot create it: ", errorText(kernelError));
  }
  struct stat made {};
  ::fstat(created.fd, &made);
  struct stat named {};
  const bool agree = succeeded && !end.exists &&
                     ::fstatat(end.folder.fd, end.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                     sameFile(named, made);
  if (agree) {
    ::unlinkat(end.folder.fd, end.name.c_str(), 0);
    return std::nullopt;
  }
  return joined("the kernel creates ", identity(made));
}

}  // namespace

std::filesystem::path makeTreeFolder(const std::filesystem::path& base) {
  std::filesystem::path folder = base;
  for (int i = 0; i < kFoldersAbove; ++i) {
    folder /= "p";
    if (::mkdir(folder.c_str(), 0700) != 0) throw std::system_error(errno, std::generic_category());
  }
  folder /= "tree";
  if (::mkdir(folder.c_str(), 0700) != 0) throw std::system_error(errno, std::generic_category());
  return folder;
}

Tree someTree(Draw& draw, const std::string& root) {
  Tree tree;
  std::vector<std::string> folders{""};
  std::vector<std::string> entries;
  std::set<std::string> taken;
  for (const char* folder : kFolders) {
    const std::string parent = std::filesystem::path(folder).parent_path().string();
    if (!parent.empty() && !taken.contains(parent)) continue;
    if (draw.oneIn(3)) continue;
    // Now and then one that may not be read, or not searched.
    constexpr mode_t kModes[] = {0700, 0700, 0700, 0700, 0600, 0300};
    tree.folders.push_back({folder, draw.pick(kModes)});
    folders.emplace_back(folder);
    entries.emplace_back(folder);
    taken.insert(folder);
  }
  const std::size_t files = draw.below(4);
  for (std::size_t i = 0; i < files; ++i) {
    const std::string& folder = draw.pick(folders);
    const std::string file = inFolder(folder, draw.pick(kFileNames));
    if (!taken.insert(file).second) continue;
    tree.files.push_back(file);
    entries.push_back(file);
  }
  const std::size_t links = 1 + draw.below(6);
  for (std::size_t i = 0; i < links; ++i) {
    const std::string& folder = draw.pick(folders);
    const std::string link = inFolder(folder, draw.pick(kLinkNames));
    if (!taken.insert(link).second) continue;
    tree.links.push_back({link, someWay(draw, root, entries, folder, kMostUpsInALink)});
    entries.push_back(link);
  }
  if (draw.oneIn(3)) {
    addChain(draw, tree);
    entries.insert(entries.end(), {"c0", "c1", "c2"});
  }
  tree.entries = entries;
  return tree;
}

std::string somePath(Draw& draw, const Tree& tree) {
  return someWay(draw, "", tree.entries, "", kMostUpsInAPath);
}

void buildTree(const std::filesystem::path& root, const Tree& tree) {
  for (const auto& folder : tree.folders) std::filesystem::create_directory(root / folder.path);
  for (const auto& file : tree.files) {
    const OpenFile made(::open((root / file).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
  }
  for (const auto& link : tree.links) std::filesystem::create_symlink(link.text, root / link.path);
  // The deepest first, while the folders above may still be searched.
  for (std::size_t i = tree.folders.size(); i-- > 0;) {
    const Tree::Folder& folder = tree.folders[i];
    std::filesystem::permissions(root / folder.path,
                                 static_cast<std::filesystem::perms>(folder.mode));
  }
}

void clearTree(const std::filesystem::path& root, const Tree& tree) {
  for (const auto& folder : tree.folders) {
    std::filesystem::permissions(root / folder.path, std::filesystem::perms::owner_all);
  }
  for (const auto& entry : std::filesystem::directory_iterator(root)) {
    std::filesystem::remove_all(entry.path());
  }
}

std::optional<std::string> walkDiffers(const std::string& path) {
  PathEnd end;
  const bool succeeded = walkPath(path, end);
  const int error = errorOf(succeeded);
  std::optional<std::string> difference;
  const OpenFile there(::open(path.c_str(), O_PATH | O_CLOEXEC));
  struct stat status {};
  if (there.fd >= 0 && ::fstat(there.fd, &status) == 0) {
    if (succeeded && end.exists && sameFile(end.status, status)) return std::nullopt;
    // The walk refuses a path whose last step names a folder ("a/", "a/.",
    // "..") without looking, where the kernel opens the folder; a save fails
    // there with EISDIR either way.
    if (!succeeded && error == EISDIR && S_ISDIR(status.st_mode)) return std::nullopt;
    difference = joined("the kernel reaches ", identity(status));
  } else if (errno != ENOENT) {
    const int kernelError = errno;
    if (!succeeded && error == kernelError) return std::nullopt;
    // A last step of "." or ".." is refused as a folder before the walk
    // looks into the folder it is in, where the kernel first needs leave to
    // search it.
    if (!succeeded && error == EISDIR && kernelError == EACCES) return std::nullopt;
    difference = joined("the kernel fails with ", errorText(kernelError));
  } else {
    difference = compareCreated(path, succeeded, error, end);
    if (!difference) return std::nullopt;
  }
  return joined("\"", path, "\": the walk ", walked(succeeded, error, end), ", but ", *difference);
}

std::string describe(const Tree& tree) {
  std::string text;
  for (const auto& folder : tree.folders) {
    std::array<char, 8> mode{};
    std::snprintf(mode.data(), mode.size(), "%04o", static_cast<unsigned>(folder.mode));
    text += joined("  folder ", folder.path, " ", mode.data(), "\n");
  }
  for (const auto& file : tree.files) text += joined("  file ", file, "\n");
  for (const auto& link : tree.links) text += joined("  link ", link.path, " -> ", link.text, "\n");
  return text;
}

}  // namespace loomledger::testing
