// The dialogue on a real terminal, typed the way the keeper types: each line
// only once its prompt is on the screen.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/dialogue.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace loomledger {
namespace {

// As the terminal shows it: each line end as CR LF.
std::string onTheScreen(std::string_view text) {
  std::string screen;
  for (const char c : text) {
    if (c == '\n') screen += '\r';
    screen += c;
  }
  return screen;
}

TEST(TerminalDialogue, ShowsEachPromptBeforeItWaits) {
  testing::TempDir dir;
  testing::PtySession session(dir.path);
  for (const auto& step : testing::kPromptedSession) {
    const std::string shown = onTheScreen(step.shown);
    ASSERT_NE(session.readUntil(shown).find(shown), std::string::npos)
        << "\"" << step.shown << "\" not shown before the program waits";
    session.type(step.typed);
  }
  EXPECT_TRUE(testing::exitedCleanly(session.waitForExit()));
}

}  // namespace
}  // namespace loomledger
