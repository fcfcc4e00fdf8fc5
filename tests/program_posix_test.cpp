// The built program on POSIX systems: the system's texts, and output that
// cannot be written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "support/dialogue.h"
#include "support/pipe_session.h"
#include "support/program_command.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace loomledger {
namespace {

using testing::kBanner;
using testing::kMainMenu;
using testing::OutputTarget;
using testing::runProgram;
using testing::runProgramReading;
using testing::TempDir;

std::string fileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Program, LoadingWithoutAFileSaysSoAndKeepsPrices) {
  TempDir dir;
  // Hemp at 12, a failed load, then the raw material menu once more.
  const auto run = runProgram("1\n1\n12\n4\n7\n1\n4\n8\n", dir.path);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(
      run.output.find(std::string(kMainMenu) + "File not loaded: No such file or directory.\n\n" +
                      std::string(kMainMenu) + "\nWhat costs would you like to edit?\n" +
                      "1) Hemp : 12\n"),
      std::string::npos)
      << run.output;
}

// Every way out, the end of input and choice 8 included, and every save
// asked for after the output was lost.
constexpr struct {
  const char* input;
  bool saves;  // when the output can be written
} kRunsThatWriteSomething[] = {
    {"8\n", false}, {"", false}, {"6\n8\n", true}, {"5\n6\n", true}, {"1\n1\n5\n4\n6\n", true},
};

// The runs above save where they say, so that a save missing below is the
// lost output's doing.
TEST(Program, RunsThatSaveDoSoWhenTheOutputIsWritten) {
  for (const auto& run : kRunsThatWriteSomething) {
    SCOPED_TRACE(run.input);
    TempDir dir;
    EXPECT_EQ(runProgram(run.input, dir.path).exitCode, 0);
    EXPECT_EQ(std::filesystem::exists(dir.path / "weavery.dat"), run.saves);
  }
}

// Where the output cannot be written, the program says so and fails, unless
// SIGPIPE, at its default, ends it first as it ends any filter whose reader
// went away (loomledger | head). Either way nothing is saved.
TEST(Program, OutputThatCannotBeWrittenEndsTheRun) {
  const struct {
    const char* where;
    bool toFull;  // /dev/full, else a pipe whose reader has gone
    bool ignoreBrokenPipe;
    int exitCode;  // -1 where a signal ends it
    int signal;
    const char* errors;
  } cases[] = {
      {"a full disk", true, false, 1, 0,
       "loomledger: cannot write the output: No space left on device\n"},
      {"no reader, SIGPIPE ignored", false, true, 1, 0,
       "loomledger: cannot write the output: Broken pipe\n"},
      {"no reader", false, false, -1, SIGPIPE, ""},
  };
  for (const auto& c : cases) {
    for (const auto& script : kRunsThatWriteSomething) {
      SCOPED_TRACE(std::string(c.where) + ", input " + script.input);
      TempDir dir;
      int pipeFds[2] = {-1, -1};
      const int fd = c.toFull ? ::open("/dev/full", O_WRONLY | O_CLOEXEC)
                              : (::pipe(pipeFds) == 0 ? pipeFds[1] : -1);
      ASSERT_GE(fd, 0);
      if (pipeFds[0] >= 0) ::close(pipeFds[0]);
      const auto run = runProgram(script.input, dir.path, OutputTarget{fd, c.ignoreBrokenPipe});
      ::close(fd);
      EXPECT_EQ(run.exitCode, c.exitCode);
      EXPECT_EQ(run.signal, c.signal);
      EXPECT_EQ(run.errors, c.errors);
      EXPECT_FALSE(std::filesystem::exists(dir.path / "weavery.dat"));
    }
  }
}

// Written to a file, the output goes in whole buffers, and one that fills
// up while typing is still waiting to be read may be the first to fail:
// here, when the file reaches its size limit in the middle of the tables.
// Nothing after that is acted on, the save included.
TEST(Program, OutputLostWhenAFullBufferIsWrittenEndsTheRun) {
  TempDir dir;
  std::string tables;
  for (int i = 0; i < 60; ++i) tables += "5\n";
  constexpr long kLimit = 100'000;
  const std::filesystem::path shown = dir.path / "shown";
  const int fd = ::open(shown.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  const auto run = runProgram(tables + "6\n8\n", dir.path, OutputTarget{fd, false, kLimit});
  ::close(fd);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.errors, "loomledger: cannot write the output: File too large\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path / "weavery.dat"));
  EXPECT_EQ(std::filesystem::file_size(shown), static_cast<std::uintmax_t>(kLimit));
}

// The reader of a pipe takes the first screen and goes away, and only then
// does the rest of the typing arrive, behind which the program writes more
// before it has reason to hand it on: the loss is first seen at that flush,
// wherever it is, before a read that waits, before a save or at the end.
// From there on nothing is acted on, the save included.
TEST(Program, OutputLostAfterTheFirstScreenIsFoundAtTheNextFlush) {
  const struct {
    const char* where;
    const char* typed;
  } kinds[] = {
      {"before a read", "1\n"},
      {"before a save, after an invalid entry", "9\n6\n8\n"},
      {"before a save, after a table", "5\n6\n8\n"},
      {"before a save, after a sub-menu", "1\n4\n6\n8\n"},
      {"at the end, after a quit", "9\n8\n"},
      {"at the end, after the end of input", "9\n"},
  };
  const struct {
    bool ignoreBrokenPipe;
    int exitCode;  // -1 where SIGPIPE ends it
    const char* errors;
  } dispositions[] = {
      {true, 1, "loomledger: cannot write the output: Broken pipe\n"},
      {false, -1, ""},
  };
  for (const auto& kind : kinds) {
    for (const auto& disposition : dispositions) {
      SCOPED_TRACE(std::string(kind.where) +
                   (disposition.ignoreBrokenPipe ? ", SIGPIPE ignored" : ""));
      TempDir dir;
      std::ofstream(dir.path / "weavery.dat") << "old";
      const testing::PipeStart start{dir.path / "errors", disposition.ignoreBrokenPipe};
      testing::PipeSession session(dir.path, start);
      ASSERT_NE(session.readUntil(std::string(kMainMenu)).find(kMainMenu), std::string::npos);
      ::close(std::exchange(session.output, -1));
      session.type(kind.typed);
      const int status = session.waitForExit();
      EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, disposition.exitCode) << status;
      EXPECT_EQ(WIFSIGNALED(status) ? WTERMSIG(status) : 0,
                disposition.ignoreBrokenPipe ? 0 : SIGPIPE);
      EXPECT_EQ(fileText(dir.path / "errors"), disposition.errors);
      EXPECT_EQ(fileText(dir.path / "weavery.dat"), "old") << "saved after the output was lost";
    }
  }
}

// What a save does to the disk, in order, from strace's record of the
// program's calls, each descriptor shown with its path (-y): the
// temporary's creation and the mode it asks for, any change of its mode,
// its write, its flush to disk and its close, the rename over the file and
// the folder it is made in, the folder flushed. Folders are named from
// `top`, "." for `top` itself.
std::vector<std::string> saveSteps(const std::filesystem::path& trace,
                                   const std::filesystem::path& top) {
  std::vector<std::string> steps;
  std::string temporary;  // the temporary's descriptor while it is open
  std::string folder;     // the descriptor of a folder opened for flushing
  // The folder a descriptor such as "4</tmp/x/other>" stands for.
  const auto folderOf = [&](const std::string& fd) {
    const std::size_t open = fd.find('<');
    const std::size_t close = fd.rfind('>');
    if (open == std::string::npos || close == std::string::npos) return std::string("?");
    return std::filesystem::path(fd.substr(open + 1, close - open - 1))
        .lexically_relative(top)
        .string();
  };
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) {
    const std::size_t equals = line.rfind(" = ");
    const std::string result = equals == std::string::npos ? "" : line.substr(equals + 3);
    // The last argument, where it is a mode: "0600" of "openat(3, ..., 0600) = 4".
    const auto mode = [&] {
      const std::size_t close = line.rfind(')', equals);
      const std::size_t comma = line.rfind(", ", close);
      return line.substr(comma + 2, close - comma - 2);
    };
    const auto syncOf = [&](const std::string& fd) {
      return !fd.empty() &&
             (line.starts_with("fsync(" + fd + ")") || line.starts_with("fdatasync(" + fd + ")") ||
              line.starts_with("fcntl(" + fd + ", F_FULLFSYNC"));
    };
    if (line.starts_with("openat(") && line.find("\"weavery.dat.") != std::string::npos) {
      temporary = result;
      steps.push_back("create " + mode());
    } else if (line.starts_with("openat(") && line.find("O_DIRECTORY") != std::string::npos &&
               line.find("O_PATH") == std::string::npos) {
      folder = result;
    } else if (!temporary.empty() && line.starts_with("fchmod(" + temporary + ",")) {
      steps.push_back("mode " + mode());
    } else if (!temporary.empty() && line.starts_with("write(" + temporary + ",")) {
      steps.emplace_back("write");
    } else if (syncOf(temporary)) {
      steps.emplace_back("flush");
    } else if (line.starts_with("close(" + temporary + ")") && !temporary.empty()) {
      steps.emplace_back("close");
      temporary.clear();
    } else if (line.starts_with("rename") && line.find("\"weavery.dat\"") != std::string::npos) {
      // renameat's first argument is the folder; rename's is a name in the
      // working folder.
      const std::size_t open = line.find('(');
      const std::string first = line.substr(open + 1, line.find(", ", open) - open - 1);
      steps.push_back("rename in " + (line.starts_with("rename(") ? "." : folderOf(first)));
    } else if (syncOf(folder)) {
      steps.push_back("flush folder " + folderOf(folder));
    }
  }
  return steps;
}

// A save that replaced the file before its new contents were on disk could
// leave an empty file after a power loss, though its output and its file
// look the same as a durable one's; and a temporary that held the prices
// while it granted more than the file it replaces would show them to anyone
// it grants. Both show only in the calls the program makes, so they are
// traced, where strace can trace the program (a sanitized build's leak
// check cannot work under a tracer, so it is off). A first save's temporary
// is created as any file is, for the umask to narrow. Through a link into
// another folder, the rename is made there, and so that folder, not the
// working one, must reach the disk for the rename to last.
TEST(Program, SaveIsOnDiskBeforeItReplacesTheFile) {
  if (testing::kProgramCommand[1] != nullptr) GTEST_SKIP() << "the program runs under an emulator";
  if (std::system("strace -o /dev/null true 2>/dev/null") != 0) GTEST_SKIP() << "no strace here";
  const std::vector<std::string> lastSteps = {"write", "flush", "close"};
  const struct {
    const char* how;
    const char* folder;  // where the file is: ".", or a folder a link leads to
    mode_t before;       // the old file's mode, or 0 for none
    std::vector<std::string> firstSteps;
  } cases[] = {
      {"a first save", ".", 0, {"create 0666"}},
      {"replacing a file only its group may read", ".", 0640, {"create 0600", "mode 0640"}},
      {"a first save through a link", "other", 0, {"create 0666"}},
      {"replacing a file through a link", "other", 0640, {"create 0600", "mode 0640"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    TempDir dir;
    const std::filesystem::path top = std::filesystem::canonical(dir.path);
    const std::filesystem::path file = top / c.folder / "weavery.dat";
    if (std::string(c.folder) != ".") {
      std::filesystem::create_directory(top / c.folder);
      std::filesystem::create_symlink(std::filesystem::path(c.folder) / "weavery.dat",
                                      top / "weavery.dat");
    }
    if (c.before != 0) {
      std::ofstream(file) << "old";
      ASSERT_EQ(::chmod(file.c_str(), c.before), 0);
    }
    const std::string strace =
        "strace -y -o trace -e "
        "trace=openat,fchmod,write,fsync,fdatasync,fcntl,close,rename,renameat,renameat2";
    const std::string command = "cd '" + top.string() +
                                "' && printf '6\\n8\\n' | ASAN_OPTIONS=detect_leaks=0 " + strace +
                                " '" + testing::kProgramCommand[0] + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(std::filesystem::file_size(file), 76u);
    std::vector<std::string> steps = c.firstSteps;
    steps.insert(steps.end(), lastSteps.begin(), lastSteps.end());
    steps.push_back("rename in " + std::string(c.folder));
    steps.push_back("flush folder " + std::string(c.folder));
    EXPECT_EQ(saveSteps(top / "trace", top), steps);
  }
}

// How many calls to the system the program makes for `input`, read from a
// file, its output thrown away, as strace counts them; -1 if it could not.
int systemCalls(const std::string& input, const std::filesystem::path& directory) {
  std::ofstream(directory / "input", std::ios::binary) << input;
  const std::string command = "cd '" + directory.string() +
                              "' && ASAN_OPTIONS=detect_leaks=0 strace -f -o trace '" +
                              testing::kProgramCommand[0] + "' <input >/dev/null";
  if (std::system(command.c_str()) != 0) return -1;
  std::ifstream trace(directory / "trace");
  int calls = 0;
  for (std::string line; std::getline(trace, line);) {
    if (line.find("+++") == std::string::npos) ++calls;
  }
  return calls;
}

// Without a terminal a pause has nothing to wait for, and the table's
// output has no reason to go before the buffer is full: ten tables cost the
// system no more calls than one.
TEST(Program, PausesWithoutATerminalCostNoSystemCalls) {
  if (testing::kProgramCommand[1] != nullptr) GTEST_SKIP() << "the program runs under an emulator";
  if (std::system("strace -o /dev/null true 2>/dev/null") != 0) GTEST_SKIP() << "no strace here";
  TempDir dir;
  std::string tenTables;
  for (int i = 0; i < 10; ++i) tenTables += "5\n";
  const int once = systemCalls("5\n8\n", dir.path);
  ASSERT_GT(once, 0);
  EXPECT_EQ(systemCalls(tenTables + "8\n", dir.path), once);
}

// Another program driving this one through pipes sees each prompt before
// the program waits for the answer.
TEST(Program, ShowsEachPromptBeforeItWaitsOnAPipe) {
  TempDir dir;
  testing::PipeSession session(dir.path);
  for (const auto& step : testing::kPromptedSession) {
    ASSERT_NE(session.readUntil(step.shown).find(step.shown), std::string::npos)
        << "\"" << step.shown << "\" not shown before the program waits";
    session.type(step.typed);
  }
  const int status = session.waitForExit();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A read that fails ends the run as lost output does: the reason on standard
// error and a failed status, not an abort.
TEST(Program, InputThatCannotBeReadEndsTheRun) {
  TempDir dir;
  const struct {
    const char* what;
    int fd;  // -1 for standard input closed
    const char* errors;
  } cases[] = {
      {"a directory", ::open(dir.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC),
       "loomledger: cannot read the input: Is a directory\n"},
      {"closed", -1, "loomledger: cannot read the input: Bad file descriptor\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto run = runProgramReading(c.fd, dir.path);
    if (c.fd >= 0) ::close(c.fd);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, c.errors);
    EXPECT_EQ(run.output, std::string(kBanner) + std::string(kMainMenu));
  }
}

}  // namespace
}  // namespace loomledger
