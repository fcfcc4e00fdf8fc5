// The key-press pause on the real terminal.
#pragma once

namespace loomledger {

// Waits for one key on the keyboard and swallows it unechoed, with no Enter
// needed. The key comes from standard input when that is a terminal, else
// from the controlling terminal, so the pause works with input redirected;
// without any terminal there is nothing to wait for and it returns at once.
// A key that sends several bytes (cursor and function keys) is taken whole.
void waitForTerminalKey();

}  // namespace loomledger
