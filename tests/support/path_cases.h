// Small trees of folders, files and links, and paths into them, generated
// where a walk of paths goes wrong (relative and absolute links, links to
// links, `.` and `..` in paths and in links' texts, trailing slashes,
// dangling links, loops, folders without read or search permission, chains
// of links either side of the system's limit of 40); and the program's walk
// of each path compared with what the kernel's own open reaches. Linux only:
// the limit and O_PATH are its own. The suite's differential test and a
// fuzz target share them.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/draw.h"

namespace loomledger::testing {

struct Tree {
  struct Folder {
    std::string path;  // from the tree's own folder
    mode_t mode = 0700;
  };
  struct Link {
    std::string path;
    std::string text;
  };
  std::vector<Folder> folders;  // each after the folder that holds it
  std::vector<std::string> files;
  std::vector<Link> links;
  std::vector<std::string> entries;  // what paths aim at: all but most of a chain
};

// Where trees grow: a folder below `base`, itself private, under as many
// private folders as any path and its links can climb with `..`, so that
// nothing the kernel creates while resolving them lands outside `base`.
// `base` must be empty and only its owner may write it.
std::filesystem::path makeTreeFolder(const std::filesystem::path& base);

// A tree for the folder `root` (absolute, as made above: absolute links
// lead into it), and a path into it from there.
Tree someTree(Draw& draw, const std::string& root);
std::string somePath(Draw& draw, const Tree& tree);

// Builds `tree` in `root`, which must be the working folder and empty; and
// empties it again, whatever permissions the tree's folders were given.
void buildTree(const std::filesystem::path& root, const Tree& tree);
void clearTree(const std::filesystem::path& root, const Tree& tree);

// How the walk of `path`, from the working folder, differs from the
// kernel's resolution of it, or nothing. A path the kernel resolves to a
// file it would create is created and removed again.
std::optional<std::string> walkDiffers(const std::string& path);

// A tree's entries, for a failure message.
std::string describe(const Tree& tree);

}  // namespace loomledger::testing
