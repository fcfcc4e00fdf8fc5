// The key-press pause of the end-price table on a real pseudo-terminal.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "support/dialogue.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace loomledger {
namespace {

using testing::exitedCleanly;
using testing::kMenuEnd;
using testing::kPause;
using testing::kSilenceMs;
using testing::PtySession;
using testing::TempDir;

// The invalid-number message as the terminal shows it, between its line ends.
std::string invalidMessage() {
  const std::string_view text = testing::kInvalid;
  const std::size_t first = text.find_first_not_of('\n');
  return std::string(text.substr(first, text.find_last_not_of('\n') + 1 - first));
}

// Starts the table and stops at its first pause.
void showTable(PtySession& session) {
  ASSERT_NE(session.readUntil(kMenuEnd).find(kMenuEnd), std::string::npos);
  session.type("5\n");
  ASSERT_NE(session.readUntil(kPause).find(kPause), std::string::npos);
}

// At the first pause: `key` turns to the second page and then back to the
// menu, where the keeper quits.
void turnBothPagesAndQuit(PtySession& session, const std::string& key) {
  session.type(key);
  EXPECT_NE(session.readUntil(kPause).find("Sailcloth"), std::string::npos);
  session.type(key);
  EXPECT_NE(session.readUntil(kMenuEnd).find(kMenuEnd), std::string::npos);
  session.type("8\n");
  EXPECT_TRUE(exitedCleanly(session.waitForExit()));
}

TEST(TerminalPause, WaitsForAKeyAtEachPage) {
  TempDir dir;
  PtySession session(dir.path);
  showTable(session);
  EXPECT_EQ(session.readFor(kSilenceMs), "\r\n");  // the pause line's own end, then nothing
  EXPECT_TRUE(session.running());
  session.type("z");
  const std::string secondPage = session.readUntil(kPause);
  EXPECT_NE(secondPage.find("Sailcloth"), std::string::npos);
  EXPECT_EQ(secondPage.find('z'), std::string::npos) << "the key was echoed";
  EXPECT_EQ(session.readFor(kSilenceMs), "\r\n");
  session.type("z");
  const std::string after = session.readUntil(kMenuEnd);
  EXPECT_EQ(after.find('z'), std::string::npos);
  EXPECT_EQ(after.rfind("\r\nWhat would you like to change?", 0), 0u);  // one blank line
  session.type("8\n");
  const std::string rest = session.readFor(kSilenceMs);
  EXPECT_EQ(rest.find(invalidMessage()), std::string::npos) << "the key reached the menu: " << rest;
  EXPECT_TRUE(exitedCleanly(session.waitForExit()));
}

// Keys as a terminal sends them: one byte or several.
struct Key {
  const char* name;
  const char* bytes;
  bool choiceMayFollowAtOnce;  // false where the next byte would extend the key
};

constexpr Key kKeys[] = {
    {"a letter", "z", true},
    {"a lone Esc", "\x1b", false},
    {"F1", "\x1bOP", true},
    {"cursor up", "\x1b[A", true},
    {"Ctrl-Up, with parameters", "\x1b[1;5A", true},
    {"Shift-F5, with parameters", "\x1b[15;2~", true},
    {"an intermediate byte", "\x1b[1 q", true},
    {"the Linux console's F1", "\x1b[[A", true},
    {"Alt-x", "\x1bx", true},
    {"\u00e9", "\xc3\xa9", true},
    {"a four-byte character", "\xf0\x9f\xa7\xb5", true},
};

// Whatever key the keeper presses, however many bytes it sends, ends one
// pause and no more, and nothing of it reaches the menu, not even when the
// next choice follows in the same write.
TEST(TerminalPause, TakesEachKeyWhole) {
  for (const Key& key : kKeys) {
    SCOPED_TRACE(key.name);
    TempDir dir;
    PtySession session(dir.path);
    showTable(session);
    EXPECT_EQ(session.readFor(kSilenceMs), "\r\n");
    session.type(key.bytes);
    EXPECT_NE(session.readUntil(kPause).find("Sailcloth"), std::string::npos);
    EXPECT_EQ(session.readFor(kSilenceMs), "\r\n") << "the key ended the second pause too";
    const std::string quit = "8\n";
    session.type(key.choiceMayFollowAtOnce ? key.bytes + quit : std::string(key.bytes));
    std::string rest = session.readUntil(kMenuEnd);
    if (!key.choiceMayFollowAtOnce) session.type(quit);
    rest += session.readFor(kSilenceMs);
    EXPECT_EQ(rest.find(invalidMessage()), std::string::npos) << "part of the key reached the menu";
    EXPECT_TRUE(exitedCleanly(session.waitForExit()));
  }
}

// Types `bytes` one at a time, each a few milliseconds after the last, as
// the keys of a terminal at the far end of a network connection arrive.
void typeApart(const PtySession& session, const std::string& bytes) {
  for (const char byte : bytes) {
    session.type(std::string(1, byte));
    ::usleep(20'000);
  }
}

TEST(TerminalPause, TakesAKeyWhoseBytesArriveApartWhole) {
  for (const Key& key : kKeys) {
    // A lone Esc is a whole key however soon anything follows it.
    if (std::string_view(key.bytes).size() < 2 || !key.choiceMayFollowAtOnce) continue;
    SCOPED_TRACE(key.name);
    TempDir dir;
    PtySession session(dir.path);
    showTable(session);
    EXPECT_EQ(session.readFor(kSilenceMs), "\r\n");
    typeApart(session, key.bytes);
    EXPECT_NE(session.readUntil(kPause).find("Sailcloth"), std::string::npos);
    EXPECT_EQ(session.readFor(kSilenceMs), "\r\n") << "part of the key ended the second pause";
    typeApart(session, key.bytes);
    std::string rest = session.readUntil(kMenuEnd);
    session.type("8\n");
    rest += session.readFor(kSilenceMs);
    EXPECT_EQ(rest.find(invalidMessage()), std::string::npos) << "part of the key reached the menu";
    EXPECT_TRUE(exitedCleanly(session.waitForExit()));
  }
}

std::string fileText(const std::filesystem::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), {}};
}

bool cooked(const termios& modes) {
  const tcflag_t cookedFlags = ECHO | ICANON;
  return (modes.c_lflag & cookedFlags) == cookedFlags;
}

// Waits until the terminal's modes are cooked, or are not, as `wanted` says.
bool modesBecome(const PtySession& session, bool wanted) {
  for (int i = 0; i < 200; ++i) {
    if (cooked(session.terminalModes()) == wanted) return true;
    ::usleep(10'000);
  }
  return false;
}

// Every signal that ends the program, from the keeper's keys, the shell, a
// timer or a limit, leaves the terminal as it was, and the program still
// ends by that signal, as the shell expects.
TEST(TerminalPause, EndingSignalsRestoreTheTerminal) {
  struct Case {
    const char* how;
    const char* key;  // typed at the pause, or empty to send `signal`
    int signal;
  };
  std::vector<Case> cases = {
      {"Ctrl-C", "\x03", SIGINT}, {"Ctrl-\\", "\x1c", SIGQUIT}, {"SIGTERM", "", SIGTERM},
      {"SIGHUP", "", SIGHUP},     {"SIGQUIT", "", SIGQUIT},     {"SIGUSR1", "", SIGUSR1},
      {"SIGUSR2", "", SIGUSR2},   {"SIGALRM", "", SIGALRM},     {"SIGVTALRM", "", SIGVTALRM},
      {"SIGPROF", "", SIGPROF},   {"SIGXCPU", "", SIGXCPU},     {"SIGXFSZ", "", SIGXFSZ},
      {"SIGPIPE", "", SIGPIPE},   {"SIGABRT", "", SIGABRT},     {"SIGSYS", "", SIGSYS},
  };
#ifdef SIGPOLL
  cases.push_back({"SIGPOLL", "", SIGPOLL});
#endif
#ifdef SIGPWR
  cases.push_back({"SIGPWR", "", SIGPWR});
#endif
#ifdef SIGRTMIN  // the real-time signals; qemu-user cannot pass on the highest
  cases.push_back({"SIGRTMIN", "", SIGRTMIN});
#endif
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    TempDir dir;
    PtySession session(dir.path);
    showTable(session);
    session.readFor(kSilenceMs);
    ASSERT_TRUE(modesBecome(session, false)) << "the pause never left cooked mode";
    if (*c.key != '\0') {
      session.type(c.key);
    } else {
      ::kill(session.child, c.signal);
    }
    const int status = session.waitForExit();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), c.signal);
    EXPECT_TRUE(cooked(session.terminalModes()));
  }
}

// A signal the program was started with ignored (nohup, a shell's trap '' INT)
// is ignored at the pause too, and still after it.
TEST(TerminalPause, SignalsIgnoredAtStartStayIgnored) {
  const struct {
    const char* how;
    const char* key;  // typed, or empty to send `signal`
    int signal;
  } cases[] = {
      {"Ctrl-C", "\x03", SIGINT}, {"Ctrl-\\", "\x1c", SIGQUIT}, {"Ctrl-Z", "\x1a", SIGTSTP},
      {"SIGTERM", "", SIGTERM},   {"SIGHUP", "", SIGHUP},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    TempDir dir;
    testing::PtyStart start;
    start.ignoredSignals = {c.signal};
    PtySession session(dir.path, start);
    const auto deliver = [&] {
      if (*c.key != '\0') {
        session.type(c.key);
      } else {
        ::kill(session.child, c.signal);
      }
    };
    showTable(session);
    session.readFor(kSilenceMs);
    ASSERT_TRUE(modesBecome(session, false));
    deliver();
    EXPECT_EQ(session.readFor(kSilenceMs), "");
    ASSERT_TRUE(session.running());
    EXPECT_FALSE(cooked(session.terminalModes())) << "the pause gave up its terminal";
    session.type("z");
    EXPECT_NE(session.readUntil(kPause).find("Sailcloth"), std::string::npos);
    session.type("z");
    EXPECT_NE(session.readUntil(kMenuEnd).find(kMenuEnd), std::string::npos);
    deliver();
    session.readFor(kSilenceMs);
    ASSERT_TRUE(session.running()) << "the signal's own action came back after the pause";
    session.type("8\n");
    EXPECT_TRUE(exitedCleanly(session.waitForExit()));
  }
}

// The processor time a finished session's program and shell took, in
// microseconds.
long cpuMicroseconds(const PtySession& session) {
  const rusage& usage = session.usage;
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1'000'000L + usage.ru_utime.tv_usec +
         usage.ru_stime.tv_usec;
}

// A terminal that goes away during the pause while SIGHUP is ignored ends
// the pause's read: the wait ends there, neither retrying the read nor
// spinning, and the run goes on to its end, where nothing is left to read.
TEST(TerminalPause, HangUpWithHangUpIgnoredEndsTheWait) {
  TempDir dir;
  testing::PtyStart start;
  start.ignoreHangUp = true;
  start.errorFile = dir.path / "errors";
  // What the same start, a table and a quit take on the processor, where
  // every wait is for the keeper.
  long keeperRunUs = 0;
  {
    PtySession session(dir.path, start);
    showTable(session);
    turnBothPagesAndQuit(session, "z");
    keeperRunUs = cpuMicroseconds(session);
  }
  PtySession session(dir.path, start);
  showTable(session);
  session.readFor(kSilenceMs);
  ASSERT_TRUE(modesBecome(session, false));
  session.hangUp(testing::HangUp::Close);
  const int status = session.waitForExit();
  // The table's next page finds the terminal gone: lost output, as any.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_EQ(fileText(start.errorFile), "loomledger: cannot write the output: Input/output error\n");
  // A read retried or a wait spinning after the hang-up takes the processor
  // for as long as it lasts; a run that does less than the keeper's cannot
  // take much more.
  EXPECT_LT(cpuMicroseconds(session), 2 * keeperRunUs + 20'000)
      << "the keeper's run took " << keeperRunUs << " us";
}

// A terminal that goes away at the pause ends the pause's read, in a failure
// when its other end is closed and in the end of its input when it is
// revoked: either ends the wait for good, and the next page finds the output
// lost. SIGHUP is ignored, as under nohup, so the program meets the loss in
// its reads and writes. The run ends at once with its reason, and the save
// typed ahead is not made. (Nothing can be said of the terminal's modes: the
// system puts a hung-up terminal's back itself.)
void expectGoneAtThePauseEndsTheRunUnsaved(testing::HangUp how) {
  TempDir dir;
  testing::PtyStart start;
  start.inputFile = dir.path / "choices.txt";
  std::ofstream(start.inputFile) << "5\n6\n8\n";
  start.errorFile = dir.path / "errors";
  start.ignoreHangUp = true;
  PtySession session(dir.path, start);
  ASSERT_NE(session.readUntil(kPause).find(kPause), std::string::npos);
  ASSERT_TRUE(modesBecome(session, false));
  if (!session.hangUp(how)) GTEST_SKIP() << "the terminal cannot be revoked without privileges";
  const int status = session.waitForExit();
  ASSERT_NE(status, -1) << "the program went on after the terminal was gone";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_EQ(fileText(start.errorFile), "loomledger: cannot write the output: Input/output error\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path / "weavery.dat")) << "saved after the loss";
}

TEST(TerminalPause, TerminalClosedAtThePauseEndsTheRunUnsaved) {
  expectGoneAtThePauseEndsTheRunUnsaved(testing::HangUp::Close);
}

TEST(TerminalPause, TerminalRevokedAtThePauseEndsTheRunUnsaved) {
  expectGoneAtThePauseEndsTheRunUnsaved(testing::HangUp::Revoke);
}

// The output up to and including `marker` from `fd`, a pipe; what was read
// so far if it did not come within a few seconds.
std::string readPipeUntil(int fd, const std::string& marker) {
  std::string output;
  for (int waits = 0; output.find(marker) == std::string::npos && waits < 200;) {
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, 50) <= 0) {
      ++waits;
      continue;
    }
    char byte = 0;
    if (::read(fd, &byte, 1) != 1) break;
    output += byte;
  }
  return output;
}

// Once the output is lost no pause waits: the keeper could not see what it
// waits for. The reader of the program's output takes the first screen and
// goes away, and the keeper asks for the table at the terminal, then types
// nothing more.
TEST(TerminalPause, NoPauseWaitsOnceTheOutputIsLost) {
  const struct {
    const char* how;
    bool ignoreBrokenPipe;
    int exitCode;  // -1 where SIGPIPE ends it
    const char* errors;
  } cases[] = {
      {"SIGPIPE ignored", true, 1, "loomledger: cannot write the output: Broken pipe\n"},
      {"SIGPIPE at its default", false, -1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    TempDir dir;
    testing::PtyStart start;
    start.outputToPipe = true;
    start.errorFile = dir.path / "errors";
    if (c.ignoreBrokenPipe) start.ignoredSignals = {SIGPIPE};
    PtySession session(dir.path, start);
    ASSERT_NE(readPipeUntil(session.outputPipe, kMenuEnd).find(kMenuEnd), std::string::npos);
    ::close(std::exchange(session.outputPipe, -1));
    session.type("5\n");
    const int status = session.waitForExit();
    ASSERT_NE(status, -1) << "a pause waits for a key";
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.exitCode);
    EXPECT_EQ(WIFSIGNALED(status) ? WTERMSIG(status) : 0, c.ignoreBrokenPipe ? 0 : SIGPIPE);
    EXPECT_EQ(fileText(start.errorFile), c.errors);
  }
}

// Ctrl-Z gives the shell its terminal back; going on takes up the pause.
TEST(TerminalPause, StopAndContinueKeepThePause) {
  TempDir dir;
  PtySession session(dir.path);
  showTable(session);
  EXPECT_EQ(session.readFor(kSilenceMs), "\r\n");
  session.type("\x1a");
  ASSERT_TRUE(session.waitForStop());
  EXPECT_TRUE(cooked(session.terminalModes()));
  ::kill(session.child, SIGCONT);
  EXPECT_TRUE(modesBecome(session, false)) << "single-key mode was not taken up again";
  EXPECT_EQ(session.readFor(kSilenceMs), "") << "nothing extra is written";
  EXPECT_TRUE(session.running());
  turnBothPagesAndQuit(session, "z");
  EXPECT_TRUE(cooked(session.terminalModes()));
}

// Each Ctrl-Z at the same pause gives the shell back its terminal, and each
// fg takes up the pause again: the stop is handled afresh every time.
TEST(TerminalPause, StopAndContinueTwiceKeepThePause) {
  TempDir dir;
  PtySession session(dir.path);
  showTable(session);
  EXPECT_EQ(session.readFor(kSilenceMs), "\r\n");
  for (const char* stop : {"first", "second"}) {
    SCOPED_TRACE(stop);
    ASSERT_TRUE(modesBecome(session, false));
    session.type("\x1a");
    ASSERT_TRUE(session.waitForStop());
    EXPECT_TRUE(cooked(session.terminalModes())) << "stopped in single-key mode";
    ::kill(session.child, SIGCONT);
    EXPECT_TRUE(modesBecome(session, false)) << "single-key mode was not taken up again";
  }
  EXPECT_EQ(session.readFor(kSilenceMs), "") << "nothing extra is written";
  turnBothPagesAndQuit(session, "z");
  EXPECT_TRUE(cooked(session.terminalModes()));
}

// SIGCONT re-applies single-key mode while a pause lasts; one that arrives as
// the pause ends must not outlive it. A burst of them with every key makes
// the moment likely to be hit, and once hit, the next pause would take the
// raw modes for the keeper's own.
TEST(TerminalPause, ContinueSignalsAsAPauseEndsLeaveTheTerminalCooked) {
  TempDir dir;
  PtySession session(dir.path);
  ASSERT_NE(session.readUntil(kMenuEnd).find(kMenuEnd), std::string::npos);
  std::atomic<bool> bursting = false;
  std::atomic<bool> done = false;
  std::thread burst([&] {
    while (!done) {
      if (bursting) ::kill(session.child, SIGCONT);
    }
  });
  constexpr int kTables = 10;
  for (int table = 0; table < kTables; ++table) {
    session.type("5\n");
    EXPECT_NE(session.readUntil(kPause).find(kPause), std::string::npos);
    for (int page = 0; page < 2; ++page) {
      bursting = true;
      session.type("z");
      const char* marker = page == 0 ? kPause : kMenuEnd;
      EXPECT_NE(session.readUntil(marker).find(marker), std::string::npos);
      bursting = false;
    }
  }
  done = true;
  burst.join();
  EXPECT_TRUE(modesBecome(session, true)) << "the terminal was left in single-key mode";
  session.type("8\n");
  EXPECT_TRUE(exitedCleanly(session.waitForExit()));
}

TEST(TerminalPause, TakesTheKeyFromTheTerminalWhenInputIsRedirected) {
  TempDir dir;
  const auto input = dir.path / "choices.txt";
  std::ofstream(input) << "5\n8\n";
  testing::PtyStart start;
  start.inputFile = input;
  PtySession session(dir.path, start);
  ASSERT_NE(session.readUntil(kPause).find(kPause), std::string::npos);
  session.readFor(kSilenceMs);
  EXPECT_TRUE(session.running());
  session.type("z");
  EXPECT_NE(session.readUntil(kPause).find(kPause), std::string::npos);
  session.readFor(kSilenceMs);
  EXPECT_TRUE(session.running());
  session.type("z");
  EXPECT_TRUE(exitedCleanly(session.waitForExit()));
}

// How many descriptors the program holds open; -1 where the system does not
// list them.
long openDescriptors(pid_t program) {
  const std::filesystem::path listing = "/proc/" + std::to_string(program) + "/fd";
  std::error_code error;
  std::filesystem::directory_iterator entries(listing, error);
  if (error) return -1;
  return std::distance(entries, std::filesystem::directory_iterator());
}

// Reads the output until `marker` has appeared in it `count` times; false
// when it stopped short of that for a few seconds.
bool readUntilSeen(PtySession& session, const std::string& marker, int count) {
  std::string tail;  // the end of the output, where a marker may have begun
  int seen = 0;
  for (int idle = 0; seen < count && idle < 100;) {
    const std::string text = tail + session.readFor(50);
    idle = text.size() == tail.size() ? idle + 1 : 0;
    std::size_t from = 0;
    for (std::size_t at = 0; (at = text.find(marker, from)) != std::string::npos;) {
      ++seen;
      from = at + marker.size();
    }
    tail = text.substr(std::max(from, text.size() - std::min(text.size(), marker.size() - 1)));
  }
  return seen == count;
}

// With input redirected, each pause opens the terminal for its key: a
// thousand tables later the program holds no more descriptors than at the
// first pause, and the last pause still waits.
TEST(TerminalPause, DescriptorsDoNotGrowWithThePauses) {
  constexpr int kTables = 1000;
  constexpr int kPauses = 2 * kTables;
  TempDir dir;
  const auto input = dir.path / "choices.txt";
  std::string choices;
  for (int table = 0; table < kTables; ++table) choices += "5\n";
  std::ofstream(input) << choices << "8\n";
  testing::PtyStart start;
  start.inputFile = input;
  PtySession session(dir.path, start);
  ASSERT_TRUE(readUntilSeen(session, kPause, 1));
  ASSERT_TRUE(modesBecome(session, false));
  const long atFirstPause = openDescriptors(session.child);
  if (atFirstPause < 0) GTEST_SKIP() << "the system does not list a process's descriptors";
  session.type(std::string(kPauses - 1, 'z'));
  ASSERT_TRUE(readUntilSeen(session, kPause, kPauses - 1));
  ASSERT_TRUE(modesBecome(session, false)) << "the last pause does not wait";
  EXPECT_EQ(openDescriptors(session.child), atFirstPause);
  session.type("z");
  EXPECT_TRUE(exitedCleanly(session.waitForExit()));
}

}  // namespace
}  // namespace loomledger
