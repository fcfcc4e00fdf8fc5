// What the real terminal or console does its own way: the key-press pause,
// reading standard input, writing standard output and standard error.
#pragma once

#include <cstddef>

namespace loomledger {

// Waits for one key on the keyboard and swallows it unechoed, with no Enter
// needed. The key comes from standard input when that is a terminal, else
// from the controlling terminal, so the pause works with input redirected;
// without any terminal there is nothing to wait for and it returns at once.
// A key that sends several bytes (cursor and function keys) is taken whole.
void waitForTerminalKey();

// Whether there is a keyboard for waitForTerminalKey to wait on. Settled the
// first time it is asked and kept, so that from then on a pause without one
// makes no call to the system at all.
bool terminalKeyboardPresent();

// Reads up to `size` bytes of standard input into `data`, as an Input's
// `read` (its `source` unused): how many, 0 at its end, or -1 with errno set.
// Windows reads it in text mode, as its C library does: CR LF arrives as LF,
// and Ctrl-Z ends it.
std::ptrdiff_t readStandardInput(void* source, char* data, std::size_t size);

// Writes up to `size` bytes of `data`, text in UTF-8, to standard output, as
// an Output's `write` (its `sink` unused): how many it took, or -1 with errno
// set. A Windows console shows bytes in a code page of its own, so there the
// text is handed over as wide characters; output that is redirected gets the
// system's ANSI code page, as readers of such files expect, and CR LF line
// ends. A character split between two writes is written whole with the
// second.
std::ptrdiff_t writeStandardOutput(void* sink, const char* data, std::size_t size);

// Writes up to `size` bytes of `data` to standard error, as an Output's
// `write` (its `sink` unused), as C's stderr would: on Windows with CR LF
// line ends, the text's bytes as they are. How many it took, or -1 with
// errno set.
std::ptrdiff_t writeStandardError(void* sink, const char* data, std::size_t size);

}  // namespace loomledger
