// The price file on POSIX systems: the system's exact texts, links, odd
// files, permissions and a save cut short.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/xattr.h>
#endif

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "console/file_actions.h"
#include "storage/price_file.h"
#include "storage/price_file_fixture.h"
#include "support/privileges.h"
#include "support/program_command.h"
#include "support/string_output.h"

namespace loomledger {
namespace {

// Neither a load nor a save gets past `file`: both fail saying `why`, and the
// book stays as it was.
void expectRefusedBothWays(const std::filesystem::path& file, const std::string& why) {
  PriceBook book = sampleBook();
  std::string reason;
  EXPECT_FALSE(loadPriceFile(file, book, reason));
  EXPECT_EQ(reason, why);
  EXPECT_EQ(encodePriceBook(book), encodePriceBook(sampleBook()));
  reason.clear();
  EXPECT_FALSE(savePriceFile(file, book, reason));
  EXPECT_EQ(reason, why);
}

TEST_F(PriceFileTest, MissingFileLeavesTheBook) {
  PriceBook book = sampleBook();
  std::string reason;
  EXPECT_FALSE(loadPriceFile(file, book, reason));
  EXPECT_EQ(reason, "No such file or directory");
  EXPECT_EQ(encodePriceBook(book), encodePriceBook(sampleBook()));
}

TEST_F(PriceFileTest, DirectoryInPlaceOfTheFileFailsBothWays) {
  std::filesystem::create_directory(file);
  expectRefusedBothWays(file, "Is a directory");
  EXPECT_TRUE(std::filesystem::is_directory(file));
  EXPECT_EQ(entriesInDirectory(), 1u);
}

// Root may write any folder: as root, the save is tried as an ordinary user.
TEST_F(PriceFileTest, UnwritableDirectoryFailsTheSave) {
  std::filesystem::permissions(
      dir.path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const std::string reason =
      testing::asUserBoundByPermissions({dir.path}, [&] { return saveOutcome(file); });
  EXPECT_EQ(reason, "Permission denied");
  EXPECT_EQ(entriesInDirectory(), 0u);
}

// A save cut short (here by a file size limit) must leave the old file whole,
// with no temporary beside it, and must say it failed.
TEST_F(PriceFileTest, SaveFailingHalfWayKeepsTheOldFile) {
  const Bytes old = asBytes(encodePriceBook(sampleBook()));
  writeFile(old);
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{10, 10};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    Input in = textInput("");
    testing::StringOutput out;
    Console console{in, out.output, nullptr};
    savePrices(console, PriceBook{}, file);
    const std::string message = out.text();
    const ssize_t written = ::write(pipeFds[1], message.data(), message.size());
    ::_exit(written == static_cast<ssize_t>(message.size()) ? 0 : 1);
  }
  ::close(pipeFds[1]);
  char buffer[256];
  const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(std::max<ssize_t>(got, 0))),
            "File not saved: File too large.\n\n");
  EXPECT_EQ(fileBytes(), old);
  EXPECT_EQ(entriesInDirectory(), 1u);
}

// A save puts a new file in place of the old one, which must not narrow
// who may read the prices: the new file takes the old one's permissions,
// and a first save gets what creating any file would.
TEST_F(PriceFileTest, SaveKeepsThePermissions) {
  const struct {
    const char* how;
    mode_t before;  // the old file's mode, or 0 for none
    mode_t umask;
    mode_t after;
  } cases[] = {
      {"a shared file", 0640, 077, 0640},
      {"a file any may read", 0604, 022, 0604},
      {"a first save", 0, 022, 0644},
      {"a first save, kept to the group", 0, 027, 0640},
      {"set-id and sticky bits never carried over", 07755, 022, 0755},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    std::filesystem::remove(file);
    if (c.before != 0) {
      writeFile("old");
      ASSERT_EQ(::chmod(file.c_str(), c.before), 0);
    }
    const mode_t saved = ::umask(c.umask);
    std::string reason;
    const bool done = savePriceFile(file, sampleBook(), reason);
    ::umask(saved);
    ASSERT_TRUE(done) << reason;
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, c.after);
  }
}

// Keepers keep the price file in a shared folder and link to it: a save
// replaces the file at the end of the links, beside which its temporary
// lives, and leaves every link as it was; a load reads that same file.
TEST_F(PriceFileTest, SaveAndLoadFollowLinksToTheFileTheyName) {
  const auto shared = dir.path / "shared";
  const auto inner = shared / "inner";
  std::filesystem::create_directories(inner);
  const auto real = shared / "prices.dat";
  const struct {
    const char* how;
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> links;  // link, target
  } cases[] = {
      {"relative", {{file, "shared/prices.dat"}}},
      {"absolute", {{file, real}}},
      {"chain, each relative to its own folder",
       {{file, "shared/inner/hop"}, {inner / "hop", "../prices.dat"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    std::ofstream(real, std::ios::binary) << "old";
    for (const auto& [link, target] : c.links) std::filesystem::create_symlink(target, link);
    std::string reason;
    ASSERT_TRUE(savePriceFile(file, sampleBook(), reason)) << reason;
    std::ifstream saved(real, std::ios::binary);
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(saved), {}),
              asBytes(encodePriceBook(sampleBook())));
    PriceBook loaded;
    ASSERT_TRUE(loadPriceFile(file, loaded, reason)) << reason;
    EXPECT_EQ(encodePriceBook(loaded), encodePriceBook(sampleBook()));
    for (const auto& [link, target] : c.links) {
      EXPECT_TRUE(std::filesystem::is_symlink(link));
      EXPECT_EQ(std::filesystem::read_symlink(link), target);
      std::filesystem::remove(link);
    }
    EXPECT_EQ(entriesInDirectory(), 1u) << "a temporary was left";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(shared), {}), 2);
  }
}

// A link's target is read whole however long it is, up to the longest the
// system allows, whatever length the first read guessed.
TEST_F(PriceFileTest, SaveAndLoadFollowALinkWhoseTargetIsLong) {
  for (const std::size_t length : {255u, 256u, 257u, 511u, 512u, 513u, 1000u}) {
    SCOPED_TRACE(length);
    // "././.../" up to a name whose length makes up the rest.
    const std::size_t nameLength = 10 + length % 2;
    std::string target;
    while (target.size() < length - nameLength) target += "./";
    const std::string name(nameLength, 'p');
    target += name;
    ASSERT_EQ(target.size(), length);
    std::filesystem::create_symlink(target, file);
    std::string reason;
    ASSERT_TRUE(savePriceFile(file, sampleBook(), reason)) << reason;
    PriceBook loaded;
    ASSERT_TRUE(loadPriceFile(file, loaded, reason)) << reason;
    EXPECT_EQ(encodePriceBook(loaded), encodePriceBook(sampleBook()));
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(dir.path / name)));
    EXPECT_EQ(entriesInDirectory(), 2u);
    std::filesystem::remove(file);
    std::filesystem::remove(dir.path / name);
  }
}

// A file the keeper removed between two saves is made anew by the second,
// with the rights the first gave it: the umask counts every time.
TEST_F(PriceFileTest, EverySaveThatCreatesTheFileHonoursTheUmask) {
  const mode_t before = ::umask(027);
  std::vector<mode_t> modes;
  for (int save = 0; save < 2; ++save) {
    std::string reason;
    EXPECT_TRUE(savePriceFile(file, sampleBook(), reason)) << reason;
    struct stat status {};
    EXPECT_EQ(::stat(file.c_str(), &status), 0);
    modes.push_back(status.st_mode & 07777);
    std::filesystem::remove(file);
  }
  const mode_t after = ::umask(before);
  EXPECT_EQ(modes, (std::vector<mode_t>{0640, 0640}));
  EXPECT_EQ(after, 027u) << "the save changed the umask";
}

// Owners for the cases of folders shared with others, neither of them the
// user running the tests; only root can give a file such an owner.
constexpr uid_t kFolderOwner = 40001;
constexpr uid_t kOtherUser = 40002;

bool mayGiveFilesAway() { return ::geteuid() == 0; }

// A folder such as /tmp: anyone may write it, only an entry's owner (or the
// folder's, or root) may remove that entry.
std::filesystem::path makeSharedFolder(const std::filesystem::path& parent, mode_t mode) {
  auto folder = parent / "shared";
  std::filesystem::create_directory(folder);
  EXPECT_EQ(::chmod(folder.c_str(), mode), 0);
  EXPECT_EQ(::chown(folder.c_str(), kFolderOwner, kFolderOwner), 0);
  return folder;
}

// In a folder that others may write, a link is followed, by a load and by a
// save alike, only when it is the user's own or the folder owner's: another
// user's link could lead the save to any of the keeper's files, or the load
// to one of the keeper's secrets. Where only its owner may write the folder,
// any link is followed.
TEST_F(PriceFileTest, LinksInSharedFoldersAreFollowedOnlyFromTrustedOwners) {
  if (!mayGiveFilesAway()) GTEST_SKIP() << "only root can give a link another owner";
  const struct {
    const char* how;
    mode_t folderMode;
    uid_t linkOwner;
    bool targetExists;
    bool reachedThroughOwnLink;  // the shared link is the second of a chain
    bool followed;
  } cases[] = {
      {"another user's link", 01777, kOtherUser, true, false, false},
      {"another user's dangling link", 01777, kOtherUser, false, false, false},
      {"another user's link, later in the chain", 01777, kOtherUser, true, true, false},
      {"the folder owner's link", 01777, kFolderOwner, true, false, true},
      {"the folder owner's dangling link", 01777, kFolderOwner, false, false, true},
      {"the user's own link", 01777, ::geteuid(), true, false, true},
      {"another user's link, no sticky bit", 0777, kOtherUser, true, false, false},
      {"another user's link, only the group may write", 01775, kOtherUser, true, false, false},
      {"another user's link, only the folder's owner may write", 0755, kOtherUser, true, false,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    testing::TempDir home;
    const auto notes = home.path / "notes.txt";
    if (c.targetExists) std::ofstream(notes) << "the keeper's notes";
    const auto shared = makeSharedFolder(home.path, c.folderMode);
    const auto planted = shared / kPriceFileName;
    std::filesystem::create_symlink(notes, planted);
    ASSERT_EQ(::lchown(planted.c_str(), c.linkOwner, c.linkOwner), 0);
    const auto start = c.reachedThroughOwnLink ? home.path / kPriceFileName : planted;
    if (c.reachedThroughOwnLink) std::filesystem::create_symlink(planted, start);
    if (!c.followed) {
      expectRefusedBothWays(start, "Permission denied");
      EXPECT_EQ(std::filesystem::exists(notes), c.targetExists) << "a file was created";
      if (c.targetExists) {
        std::ifstream kept(notes);
        EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(kept), {}), "the keeper's notes");
      }
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(shared), {}), 1);
      continue;
    }
    std::string reason;
    ASSERT_TRUE(savePriceFile(start, sampleBook(), reason)) << reason;
    PriceBook loaded;
    ASSERT_TRUE(loadPriceFile(start, loaded, reason)) << reason;
    EXPECT_EQ(encodePriceBook(loaded), encodePriceBook(sampleBook()));
    EXPECT_TRUE(std::filesystem::is_symlink(planted));
  }
}

// A folder at `folder` with `mode`, belonging to `owner`.
std::filesystem::path makeFolder(const std::filesystem::path& folder, mode_t mode, uid_t owner) {
  std::filesystem::create_directory(folder);
  EXPECT_EQ(::chown(folder.c_str(), owner, owner), 0);
  EXPECT_EQ(::chmod(folder.c_str(), mode), 0);
  return folder;
}

// A link at `link` to `target`, belonging to `owner`.
void makeLink(const std::filesystem::path& target, const std::filesystem::path& link, uid_t owner) {
  std::filesystem::create_symlink(target, link);
  EXPECT_EQ(::lchown(link.c_str(), owner, owner), 0);
}

// Everything under `folder`, links not followed: what a save left behind.
std::vector<std::filesystem::path> everythingUnder(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

// The rule for links holds at every step of the path, for a folder's link as
// for the file's, in every folder that others may write, sticky or not: the
// system resolves none of the steps, so its own setting for links does not
// matter. `start` is the path saved and loaded; `lands` where the file is
// then, or, for a refused path, the keeper's file it would have reached.
TEST_F(PriceFileTest, LinksAtEveryStepOfThePathAreFollowedOnlyFromTrustedOwners) {
  if (!mayGiveFilesAway()) GTEST_SKIP() << "only root can give a link another owner";
  using Path = std::filesystem::path;
  struct Scene {
    Path start;
    Path lands;
  };
  static const uid_t me = ::geteuid();
  // The neighbour's folder holding the neighbour's link to the keeper's notes,
  // reached from the keeper's home through the neighbour's folder link in a
  // folder of mode `mode`.
  const auto throughNeighboursFolderLink = [](mode_t mode) {
    return [mode](const Path& home) {
      const auto shared = makeFolder(home / "shared", mode, kFolderOwner);
      const auto trap = makeFolder(home / "trap.d", 0755, kOtherUser);
      makeLink(home / "notes", trap / kPriceFileName, kOtherUser);
      makeLink(trap, shared / "shop", kOtherUser);
      makeLink(shared / "shop" / kPriceFileName, home / kPriceFileName, me);
      return Scene{home / kPriceFileName, home / "notes"};
    };
  };
  // A link named like the file, to `target`, belonging to `owner`, in a folder
  // of mode `mode`.
  const auto linkInFolder = [](mode_t mode, uid_t owner, const char* target) {
    return [=](const Path& home) {
      const auto shared = makeFolder(home / "shared", mode, kFolderOwner);
      makeLink(home / target, shared / kPriceFileName, owner);
      return Scene{shared / kPriceFileName, home / target};
    };
  };
  // The keeper's own folder, reached through a folder link belonging to
  // `owner` in a folder of mode `mode`.
  const auto folderLinkInFolder = [](mode_t mode, uid_t owner) {
    return [=](const Path& home) {
      const auto shared = makeFolder(home / "shared", mode, kFolderOwner);
      const auto own = makeFolder(home / "own.d", 0755, me);
      makeLink(own, shared / "shop", owner);
      return Scene{shared / "shop" / kPriceFileName, own / kPriceFileName};
    };
  };
  const struct {
    const char* how;
    std::function<Scene(const Path&)> plant;
    bool followed;
  } cases[] = {
      {"the neighbour's folder link in a sticky folder, reached through the keeper's link",
       throughNeighboursFolderLink(01777), false},
      {"the neighbour's folder link in a group folder, reached through the keeper's link",
       throughNeighboursFolderLink(02775), false},
      {"the neighbour's link in a group folder", linkInFolder(02775, kOtherUser, "notes"), false},
      {"the neighbour's link in a group folder without set-group-ID",
       linkInFolder(0775, kOtherUser, "notes"), false},
      {"the neighbour's folder link in a group folder", folderLinkInFolder(0775, kOtherUser),
       false},
      {"the keeper's own folder link in a sticky folder", folderLinkInFolder(01777, me), true},
      {"the folder owner's folder link in a sticky folder", folderLinkInFolder(01777, kFolderOwner),
       true},
      {"the keeper's own link in a group folder", linkInFolder(02775, me, "prices.dat"), true},
      {"the folder owner's link in a group folder", linkInFolder(02775, kFolderOwner, "prices.dat"),
       true},
      {"the neighbour's folder link where only its owner may write",
       folderLinkInFolder(0755, kOtherUser), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    testing::TempDir home;
    const Scene scene = c.plant(home.path);
    if (!c.followed) {
      std::ofstream(scene.lands) << "the keeper's notes";
      const auto before = everythingUnder(home.path);
      expectRefusedBothWays(scene.start, "Permission denied");
      std::ifstream kept(scene.lands);
      EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(kept), {}), "the keeper's notes");
      EXPECT_EQ(everythingUnder(home.path), before) << "something was created";
      continue;
    }
    std::string reason;
    ASSERT_TRUE(savePriceFile(scene.start, sampleBook(), reason)) << reason;
    std::ifstream saved(scene.lands, std::ios::binary);
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(saved), {}),
              asBytes(encodePriceBook(sampleBook())));
    PriceBook loaded;
    ASSERT_TRUE(loadPriceFile(scene.start, loaded, reason)) << reason;
    EXPECT_EQ(encodePriceBook(loaded), encodePriceBook(sampleBook()));
  }
}

// The program follows links itself, so it must stop where the system stops:
// after 40 links in all, folders' links counted with the file's, and `..`
// taken from where the walk is, not from the path's text. Each path is also
// opened by the system, which must agree.
TEST_F(PriceFileTest, LinksAreCountedAndDotDotGoesUpAsTheSystemDoes) {
  std::filesystem::create_directories(dir.path / "a" / "b");
  std::filesystem::create_symlink(".", dir.path / "d");
  std::filesystem::create_symlink("a/b", dir.path / "sub");
  std::filesystem::create_symlink("prices.dat", dir.path / "link.dat");
  // `folderLinks` links d -> . before the file's own link.
  const auto throughFolderLinks = [&](int folderLinks) {
    std::filesystem::path path = dir.path;
    for (int i = 0; i < folderLinks; ++i) path /= "d";
    return path / "link.dat";
  };
  const struct {
    const char* how;
    std::filesystem::path start;
    std::filesystem::path lands;  // empty when refused
  } cases[] = {
      {"40 links in all", throughFolderLinks(39), dir.path / "prices.dat"},
      {"41 links in all", throughFolderLinks(40), {}},
      {"up from a folder reached through a link", dir.path / "sub" / ".." / "x.dat",
       dir.path / "a" / "x.dat"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    std::string reason;
    const bool saved = savePriceFile(c.start, sampleBook(), reason);
    if (c.lands.empty()) {
      EXPECT_FALSE(saved);
      EXPECT_EQ(reason, "Too many levels of symbolic links");
      PriceBook book;
      EXPECT_FALSE(loadPriceFile(c.start, book, reason));
      EXPECT_EQ(reason, "Too many levels of symbolic links");
      EXPECT_EQ(::open(c.start.c_str(), O_RDONLY), -1);
      EXPECT_EQ(errno, ELOOP) << "the system follows more";
      continue;
    }
    ASSERT_TRUE(saved) << reason;
    std::ifstream where(c.lands, std::ios::binary);
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(where), {}),
              asBytes(encodePriceBook(sampleBook())));
    std::ifstream bySystem(c.start, std::ios::binary);
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(bySystem), {}),
              asBytes(encodePriceBook(sampleBook())))
        << "the system finds another file there";
    PriceBook loaded;
    ASSERT_TRUE(loadPriceFile(c.start, loaded, reason)) << reason;
    EXPECT_EQ(encodePriceBook(loaded), encodePriceBook(sampleBook()));
  }
}

// In a sticky folder that others may write a save replaces no other user's
// file, root's included, as the system refuses any program that would create
// a file by that name there; the file may still be loaded. Without the
// sticky bit, anyone who may write the folder may replace what is in it.
TEST_F(PriceFileTest, SaveReplacesNoOtherUsersFileInASharedFolder) {
  if (!mayGiveFilesAway()) GTEST_SKIP() << "only root can give a file another owner";
  const struct {
    const char* how;
    mode_t folderMode;
    uid_t fileOwner;
    bool replaced;
  } cases[] = {
      {"another user's file", 01777, kOtherUser, false},
      {"another user's file, only the group may write", 03775, kOtherUser, false},
      {"the folder owner's file", 01777, kFolderOwner, true},
      {"the user's own file", 01777, ::geteuid(), true},
      {"another user's file, no sticky bit", 02775, kOtherUser, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    testing::TempDir home;
    const auto shared = makeSharedFolder(home.path, c.folderMode);
    const auto planted = shared / kPriceFileName;
    const Bytes old = asBytes(encodePriceBook(PriceBook{}));
    std::ofstream(planted, std::ios::binary) << old;
    ASSERT_EQ(::chown(planted.c_str(), c.fileOwner, c.fileOwner), 0);
    PriceBook loaded = sampleBook();
    std::string reason;
    ASSERT_TRUE(loadPriceFile(planted, loaded, reason)) << reason;
    EXPECT_EQ(savePriceFile(planted, sampleBook(), reason), c.replaced);
    std::ifstream saved(planted, std::ios::binary);
    const Bytes now(std::istreambuf_iterator<char>(saved), {});
    if (c.replaced) {
      EXPECT_EQ(now, asBytes(encodePriceBook(sampleBook())));
    } else {
      EXPECT_EQ(reason, "Permission denied");
      EXPECT_EQ(now, old);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(shared), {}), 1);
  }
}

// Root saving in the keeper's folder leaves the file the keeper's, so that
// the keeper's own saves go on working, and never makes a set-id program.
TEST_F(PriceFileTest, RootsSaveKeepsTheOwnerAndOnlyThePermissionBits) {
  if (!mayGiveFilesAway()) GTEST_SKIP() << "only root can give a file another owner";
  const struct {
    mode_t before;
    mode_t after;
  } cases[] = {{0640, 0640}, {06777, 0777}, {04755, 0755}, {01644, 0644}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    writeFile("old");
    ASSERT_EQ(::chown(file.c_str(), kOtherUser, kFolderOwner), 0);
    ASSERT_EQ(::chmod(file.c_str(), c.before), 0);
    std::string reason;
    ASSERT_TRUE(savePriceFile(file, sampleBook(), reason)) << reason;
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, kOtherUser);
    EXPECT_EQ(status.st_gid, kFolderOwner);
    EXPECT_EQ(status.st_mode & 07777, c.after);
  }
}

// A keeper who may not give the file its owner back still keeps its group,
// where the keeper belongs to it, so the group keeps what the mode grants it.
TEST_F(PriceFileTest, SaveKeepsTheGroupWhereTheSaverBelongsToIt) {
  if (!mayGiveFilesAway()) GTEST_SKIP() << "only root can take on another user's identity";
  constexpr uid_t kKeeper = 40003;
  constexpr gid_t kKeepersGroup = 40003;
  constexpr gid_t kSharedGroup = 40004;
  writeFile("old");
  ASSERT_EQ(::chown(file.c_str(), kOtherUser, kSharedGroup), 0);
  ASSERT_EQ(::chmod(file.c_str(), 0664), 0);
  ASSERT_EQ(::chmod(dir.path.c_str(), 0777), 0);
  ASSERT_EQ(
      testing::asUser(kKeeper, kKeepersGroup, {kSharedGroup}, [&] { return saveOutcome(file); }),
      "saved");
  struct stat saved {};
  ASSERT_EQ(::stat(file.c_str(), &saved), 0);
  EXPECT_EQ(saved.st_uid, kKeeper);
  EXPECT_EQ(saved.st_gid, kSharedGroup);
  EXPECT_EQ(saved.st_mode & 07777, 0664u);
  EXPECT_EQ(fileBytes(), asBytes(encodePriceBook(sampleBook())));
}

// A keeper started in a folder whose parent the keeper may not search (one
// kept private by another user, who let the keeper in) still reaches a file
// named from the root, as the system would.
TEST_F(PriceFileTest, AbsolutePathsReachTheFileFromAFolderBelowAPrivateOne) {
  if (!mayGiveFilesAway()) GTEST_SKIP() << "only root can take on another user's identity";
  // There "/" opened by name is the emulator's folder of another system's
  // libraries, which holds no such file.
  if (testing::kProgramCommand[1] != nullptr) GTEST_SKIP() << "the tests run under an emulator";
  constexpr uid_t kKeeper = 40003;
  const std::filesystem::path privateFolder = dir.path / "private";
  const std::filesystem::path workingFolder = privateFolder / "work";
  std::filesystem::create_directories(workingFolder);
  ASSERT_EQ(::chmod(privateFolder.c_str(), 0700), 0);
  ASSERT_EQ(::chmod(workingFolder.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(dir.path.c_str(), 0777), 0);
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(workingFolder);
  const std::string outcome = testing::asUser(kKeeper, kKeeper, {}, [&] {
    PriceBook book{};
    std::string reason;
    if (!savePriceFile(file, sampleBook(), reason)) return "not saved: " + reason;
    if (!loadPriceFile(file, book, reason)) return "not loaded: " + reason;
    const bool same = encodePriceBook(book) == encodePriceBook(sampleBook());
    return std::string(same ? "saved and loaded" : "loaded other prices");
  });
  std::filesystem::current_path(before);
  EXPECT_EQ(outcome, "saved and loaded");
}

#ifdef __linux__
// Access control lists as Linux keeps them, in an extended attribute: a
// version, then each entry's tag, permissions and user or group, all
// little-endian, sorted by tag and then by id.
constexpr const char* kAccessAcl = "system.posix_acl_access";
constexpr const char* kDefaultAcl = "system.posix_acl_default";
constexpr std::uint32_t kNoId = 0xffffffff;
enum AclTag : std::uint16_t {
  kOwner = 0x01,
  kUser = 0x02,
  kOwningGroup = 0x04,
  kMask = 0x10,
  kOthers = 0x20,
};

struct AclEntry {
  AclTag tag;
  std::uint16_t permissions;
  std::uint32_t id = kNoId;
};

Bytes aclBytes(const std::vector<AclEntry>& entries) {
  Bytes bytes;
  const auto put = [&bytes](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
  };
  put(2, 4);
  for (const auto& entry : entries) {
    put(entry.tag, 2);
    put(entry.permissions, 2);
    put(entry.id, 4);
  }
  return bytes;
}

// The list `name` of `path`, empty when it has none.
Bytes aclOf(const std::filesystem::path& path, const char* name) {
  Bytes bytes(1024, '\0');
  const ssize_t got = ::getxattr(path.c_str(), name, bytes.data(), bytes.size());
  bytes.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
  return bytes;
}

// A replaced file grants what the old one granted, through its access
// control list as through its mode, no more and no less; a first save gets
// what the folder's default list gives any new file there.
TEST_F(PriceFileTest, SaveKeepsTheAccessControlList) {
  const Bytes colleagueMayRead =
      aclBytes({{kOwner, 6}, {kUser, 4, kOtherUser}, {kOwningGroup, 4}, {kMask, 4}, {kOthers, 0}});
  const Bytes ownerOnly = aclBytes({{kOwner, 6}, {kOwningGroup, 0}, {kOthers, 0}});
  const Bytes colleagueMayWrite =
      aclBytes({{kOwner, 6}, {kUser, 6, kOtherUser}, {kOwningGroup, 4}, {kMask, 6}, {kOthers, 4}});
  const struct {
    const char* how;
    Bytes folderDefault;  // empty for none
    bool replacing;
    Bytes before;  // the old file's list, empty for none
    mode_t mode;   // the old file's mode, when it has no list
    mode_t after;
    Bytes kept;
  } cases[] = {
      {"a colleague given read access", {}, true, colleagueMayRead, 0, 0640, colleagueMayRead},
      {"a first save under an owner-only default list", ownerOnly, false, {}, 0, 0600, {}},
      {"a file without a list, where new files would grant a colleague",
       colleagueMayWrite,
       true,
       {},
       0600,
       0600,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    testing::TempDir folder;
    const auto saved = folder.path / kPriceFileName;
    if (!c.folderDefault.empty() &&
        ::setxattr(folder.path.c_str(), kDefaultAcl, c.folderDefault.data(), c.folderDefault.size(),
                   0) != 0) {
      GTEST_SKIP() << "no access control lists here";
    }
    if (c.replacing) {
      std::ofstream(saved) << "old";
      ::removexattr(saved.c_str(), kAccessAcl);  // the folder's default one
      ASSERT_EQ(::chmod(saved.c_str(), c.mode), 0);
      if (!c.before.empty() &&
          ::setxattr(saved.c_str(), kAccessAcl, c.before.data(), c.before.size(), 0) != 0) {
        GTEST_SKIP() << "no access control lists here";
      }
    }
    const mode_t umask = ::umask(022);
    const std::string outcome = saveOutcome(saved);
    ::umask(umask);
    ASSERT_EQ(outcome, "saved");
    struct stat status {};
    ASSERT_EQ(::stat(saved.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, c.after);
    EXPECT_EQ(aclOf(saved, kAccessAcl), c.kept);
  }
}
#endif

TEST_F(PriceFileTest, SaveThroughADanglingLinkCreatesItsFile) {
  std::filesystem::create_symlink("new.dat", file);
  std::string reason;
  ASSERT_TRUE(savePriceFile(file, sampleBook(), reason)) << reason;
  EXPECT_TRUE(std::filesystem::is_symlink(file));
  EXPECT_EQ(fileBytes(), asBytes(encodePriceBook(sampleBook())));
  EXPECT_TRUE(
      std::filesystem::is_regular_file(std::filesystem::symlink_status(dir.path / "new.dat")));
}

TEST_F(PriceFileTest, LinkLoopFailsBothWays) {
  std::filesystem::create_symlink(kPriceFileName, file);
  expectRefusedBothWays(file, "Too many levels of symbolic links");
  EXPECT_TRUE(std::filesystem::is_symlink(file));
  EXPECT_EQ(entriesInDirectory(), 1u);
}

// A FIFO or a socket by the file's name is neither read (which could block
// for ever) nor replaced; the book stays as it was.
TEST_F(PriceFileTest, OddFilesAreNeitherLoadedNorReplaced) {
  for (const char* kind : {"FIFO", "socket", "link to a FIFO"}) {
    SCOPED_TRACE(kind);
    const std::string name = kind;
    const auto odd = name == "link to a FIFO" ? dir.path / "fifo" : file;
    if (name == "socket") {
      const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      odd.string().copy(address.sun_path, sizeof address.sun_path - 1);
      ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
      ::close(sock);
    } else {
      ASSERT_EQ(::mkfifo(odd.c_str(), 0600), 0);
    }
    if (odd != file) std::filesystem::create_symlink(odd, file);
    expectRefusedBothWays(file, "Not a regular file");
    EXPECT_FALSE(std::filesystem::is_regular_file(odd));
    std::filesystem::remove(file);
    std::filesystem::remove(odd);
    EXPECT_EQ(entriesInDirectory(), 0u);
  }
}

TEST_F(PriceFileTest, ConsoleMessages) {
  Input in = textInput("");
  testing::StringOutput out;
  Console console{in, out.output, nullptr};
  PriceBook book;
  loadPrices(console, book, file);
  savePrices(console, book, file);
  loadPrices(console, book, file);
  std::filesystem::remove(file);
  std::filesystem::create_directory(file);
  savePrices(console, book, file);
  std::filesystem::remove(file);
  ::mkfifo(file.c_str(), 0600);
  loadPrices(console, book, file);
  EXPECT_EQ(out.text(),
            "File not loaded: No such file or directory.\n\n"
            "File opened; data saved.\n\n"
            "File opened; saved data restored.\n\n"
            "File not saved: Is a directory.\n\n"
            "File not loaded: Not a regular file.\n\n");
}

}  // namespace
}  // namespace loomledger
