// The end of input typed on a real terminal. A terminal reports Ctrl-D once,
// where a pipe or a file goes on reporting its end: the one Ctrl-D must end
// the program, and nothing typed after it may be read.
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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

constexpr char kEndOfInput[] = "\x04";
constexpr char kHempPrompt[] = "New Hemp price: ";

void typeAfter(PtySession& session, const std::string& marker, const std::string& keys) {
  ASSERT_NE(session.readUntil(marker).find(marker), std::string::npos) << "no " << marker;
  session.type(keys);
}

void atTheMainMenu(PtySession& /*session*/) {}

void atAValuePrompt(PtySession& session) { typeAfter(session, kMenuEnd, "1\n1\n"); }

void afterTheTablesPauses(PtySession& session) {
  typeAfter(session, kMenuEnd, "5\n");
  typeAfter(session, kPause, "z");
  typeAfter(session, kPause, "z");
}

TEST(TerminalEndOfInput, OneCtrlDEndsTheProgram) {
  const struct {
    const char* where;
    void (*reach)(PtySession&);
    const char* marker;  // the last text written before the Ctrl-D
  } cases[] = {
      {"at the main menu", atTheMainMenu, kMenuEnd},
      {"at a value prompt", atAValuePrompt, kHempPrompt},
      {"after the table's two pauses", afterTheTablesPauses, kMenuEnd},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    TempDir dir;
    PtySession session(dir.path);
    c.reach(session);
    typeAfter(session, c.marker, kEndOfInput);
    // Anything the program reads past the Ctrl-D would keep it waiting here.
    EXPECT_TRUE(exitedCleanly(session.waitForExit()));
  }
}

// The first Ctrl-D hands over what is typed on the line, as in any program
// that reads lines; the next one is the end of input.
TEST(TerminalEndOfInput, CtrlDAfterAValueHandsItOverFirst) {
  TempDir dir;
  PtySession session(dir.path);
  atAValuePrompt(session);
  typeAfter(session, kHempPrompt, "12");
  session.type(kEndOfInput);
  EXPECT_EQ(session.readFor(kSilenceMs), "12");  // the echo; the read waits on
  EXPECT_TRUE(session.running());
  session.type(kEndOfInput);
  EXPECT_NE(session.readUntil("4) Return to Main Menu").find("1) Hemp : 12\r\n"),
            std::string::npos);
  EXPECT_TRUE(exitedCleanly(session.waitForExit()));
}

// A terminal that goes away while SIGHUP is ignored (a closed window under
// nohup) fails the read instead of ending it: the program says so and fails,
// as when the output is lost.
TEST(TerminalEndOfInput, TerminalGoneWithHangUpIgnoredEndsTheRunWithTheReason) {
  TempDir dir;
  testing::PtyStart start;
  start.errorFile = dir.path / "errors";
  start.ignoreHangUp = true;
  PtySession session(dir.path, start);
  typeAfter(session, kMenuEnd, "1\n");
  ASSERT_NE(session.readUntil("4) Return to Main Menu").find("4) Return"), std::string::npos);
  session.readFor(kSilenceMs);
  session.hangUp(testing::HangUp::Close);
  const int status = session.waitForExit();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  std::ifstream errors(start.errorFile);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(errors), {}),
            "loomledger: cannot read the input: Input/output error\n");
}

// Whether the program has taken everything the terminal held for it and
// waits for more: nothing is left unread, and it sleeps. Where the system does not
// show a process's state, long enough for it to have got there.
bool waitsHavingReadAll(const PtySession& session) {
  const std::filesystem::path stat = "/proc/" + std::to_string(session.child) + "/stat";
  if (!std::filesystem::exists(stat)) {
    ::usleep(kSilenceMs * 1000);
    return true;
  }
  for (int i = 0; i < 1000; ++i) {
    int unread = -1;
    std::ifstream in(stat);
    const std::string line(std::istreambuf_iterator<char>(in), {});
    const std::size_t state = line.rfind(") ");
    if (::ioctl(session.slave, FIONREAD, &unread) == 0 && unread == 0 &&
        state != std::string::npos && line.compare(state + 2, 1, "S") == 0) {
      return true;
    }
    ::usleep(10'000);
  }
  return false;
}

// An entry cut short by the terminal going away (SIGHUP ignored) is acted on
// as typed; what that writes cannot go out any more. Both failures are told,
// the input's first.
TEST(TerminalEndOfInput, TerminalGoneInTheMiddleOfAnEntryTellsBothFailures) {
  for (const char* typed : {"abc", "12", "1"}) {
    SCOPED_TRACE(typed);
    TempDir dir;
    testing::PtyStart start;
    start.errorFile = dir.path / "errors";
    start.ignoreHangUp = true;
    PtySession session(dir.path, start);
    // Ctrl-D hands over the entry without a line end.
    typeAfter(session, kMenuEnd, std::string(typed) + kEndOfInput);
    // The echo: the terminal holds the entry for the program.
    const std::string echo = "\r\n" + std::string(typed);
    ASSERT_NE(session.readUntil(echo).find(echo), std::string::npos);
    ASSERT_TRUE(waitsHavingReadAll(session));
    session.hangUp(testing::HangUp::Close);
    const int status = session.waitForExit();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    std::ifstream errors(start.errorFile);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(errors), {}),
              "loomledger: cannot read the input: Input/output error\n"
              "loomledger: cannot write the output: Input/output error\n");
  }
}

}  // namespace
}  // namespace loomledger
