// What the real terminal or console does its own way: the key-press pause,
// and showing the system's texts.
#pragma once

#include <cstddef>
#include <ostream>
#include <string_view>

namespace loomledger {

// Waits for one key on the keyboard and swallows it unechoed, with no Enter
// needed. The key comes from standard input when that is a terminal, else
// from the controlling terminal, so the pause works with input redirected;
// without any terminal there is nothing to wait for and it returns at once.
// A key that sends several bytes (cursor and function keys) is taken whole.
void waitForTerminalKey();

// Reads up to `size` bytes of standard input into `data`, as an Input's
// `read` (its `source` unused): how many, 0 at its end, or -1 with errno set.
// Windows reads it in text mode, as its C library does: CR LF arrives as LF,
// and Ctrl-Z ends it.
std::ptrdiff_t readStandardInput(void* source, char* data, std::size_t size);

// Writes the system's text `text`, in UTF-8, to the program's standard
// output `out`. A Windows console shows bytes in a code page of its own, so
// there it is handed over as wide characters; output that is redirected gets
// the system's ANSI code page, as readers of such files expect.
void showSystemText(std::ostream& out, std::string_view text);

}  // namespace loomledger
