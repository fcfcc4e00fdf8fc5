#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>
#include <string_view>
#include <utility>

#include "console/terminal.h"
#include "storage/code_page_windows.h"

namespace loomledger {

namespace {

// Read by the console control handler, which runs on a thread of its own.
HANDLE gKeyboard = INVALID_HANDLE_VALUE;
DWORD gCookedMode = 0;

// Ctrl-C, Ctrl-Break or a closing console window: the console's own mode
// comes back, then the default handler ends the program as usual.
BOOL WINAPI restoreConsoleAndGoOn(DWORD /*event*/) {
  ::SetConsoleMode(gKeyboard, gCookedMode);
  return FALSE;
}

// Keys that change others and so type nothing of their own.
bool isModifierAlone(WORD key) {
  switch (key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_LMENU:
    case VK_RMENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
      return true;
    default:
      return false;
  }
}

// Single-key, no-echo input for the guard's lifetime; Ctrl-C still ends the
// program, and the console's mode comes back on every way out.
struct SingleKeyMode {
  explicit SingleKeyMode(HANDLE console) {
    if (::GetConsoleMode(console, &gCookedMode) == 0) return;
    gKeyboard = console;
    ::SetConsoleCtrlHandler(restoreConsoleAndGoOn, TRUE);
    const DWORD raw =
        (gCookedMode & ~(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT)) | ENABLE_PROCESSED_INPUT;
    active = ::SetConsoleMode(console, raw) != 0;
  }

  ~SingleKeyMode() {
    if (gKeyboard == INVALID_HANDLE_VALUE) return;
    ::SetConsoleMode(gKeyboard, gCookedMode);
    ::SetConsoleCtrlHandler(restoreConsoleAndGoOn, FALSE);
    gKeyboard = INVALID_HANDLE_VALUE;
  }

  SingleKeyMode(const SingleKeyMode&) = delete;
  SingleKeyMode& operator=(const SingleKeyMode&) = delete;

  bool active = false;
};

// A key press that yields a character, or a cursor or function key, whole:
// the console reports each key as one event, releases as others.
void consumeOneKey(HANDLE console) {
  INPUT_RECORD record{};
  DWORD read = 0;
  while (::ReadConsoleInputW(console, &record, 1, &read) != 0 && read == 1) {
    if (record.EventType != KEY_EVENT) continue;
    const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    if (key.bKeyDown != 0 && !isModifierAlone(key.wVirtualKeyCode)) return;
  }
}

// The first bytes of a character whose rest comes with the next write.
std::string gHeldBack;

// How many bytes at the end of `text` begin a UTF-8 character that is not
// complete yet.
std::size_t incompleteTail(std::string_view text) {
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const auto byte = static_cast<unsigned char>(text[text.size() - back]);
    if ((byte & 0xc0) == 0x80) continue;  // a continuation byte
    const std::size_t length = byte >= 0xf0 ? 4 : byte >= 0xe0 ? 3 : byte >= 0xc0 ? 2 : 1;
    return length > back ? back : 0;
  }
  return 0;
}

HANDLE standardOutput() { return ::GetStdHandle(STD_OUTPUT_HANDLE); }

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return ::GetConsoleMode(handle, &mode) != 0;
}

// Wide characters, line ends as CR LF as the C library writes them.
bool writeToConsole(std::string_view text) {
  std::wstring wide;
  for (const wchar_t c : toWide(text, CP_UTF8)) {
    if (c == L'\n') wide += L'\r';
    wide += c;
  }
  // Some consoles take no more than a few KiB in one call.
  constexpr std::size_t kPiece = 8192;
  for (std::size_t done = 0; done < wide.size();) {
    const auto piece = static_cast<DWORD>(std::min(kPiece, wide.size() - done));
    DWORD written = 0;
    if (::WriteConsoleW(standardOutput(), wide.data() + done, piece, &written, nullptr) == 0 ||
        written == 0) {
      errno = EIO;
      return false;
    }
    done += written;
  }
  return true;
}

// In the ANSI code page, through the C library's text mode, which writes
// LF as CR LF.
bool writeRedirected(std::string_view text) {
  const bool ascii = std::all_of(text.begin(), text.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  const std::string converted = ascii ? std::string() : fromWide(toWide(text, CP_UTF8), CP_ACP);
  std::string_view bytes = ascii ? text : std::string_view(converted);
  while (!bytes.empty()) {
    const int written = ::_write(
        1, bytes.data(), static_cast<unsigned>(std::min<std::size_t>(bytes.size(), INT_MAX)));
    if (written <= 0) {
      if (written == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Standard input when that is the console; when it is redirected, the
// console itself, if the program has one; INVALID_HANDLE_VALUE when not.
HANDLE findKeyboard() {
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  if (input != nullptr && input != INVALID_HANDLE_VALUE && isConsole(input)) return input;
  return ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

// Found at the first pause and kept open: a process gains no console by
// waiting, so looking again at every pause only costs calls.
HANDLE keyboard() {
  static const HANDLE console = findKeyboard();
  return console;
}

}  // namespace

bool terminalKeyboardPresent() { return keyboard() != INVALID_HANDLE_VALUE; }

void waitForTerminalKey() {
  const HANDLE console = keyboard();
  if (console == INVALID_HANDLE_VALUE) return;
  SingleKeyMode single(console);
  if (single.active) consumeOneKey(console);
}

// Standard error, like standard input, is in text mode: _write turns LF into
// CR LF, as writing through C's stderr did.
std::ptrdiff_t writeStandardError(void* /*sink*/, const char* data, std::size_t size) {
  return ::_write(2, data, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
}

// Standard input is in text mode unless the program asks otherwise, so _read
// turns CR LF into LF and ends at Ctrl-Z, as reading through C's stdin did.
std::ptrdiff_t readStandardInput(void* /*source*/, char* data, std::size_t size) {
  return ::_read(0, data, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
}

std::ptrdiff_t writeStandardOutput(void* /*sink*/, const char* data, std::size_t size) {
  std::string text = std::exchange(gHeldBack, {});
  text.append(data, size);
  const std::size_t whole = text.size() - incompleteTail(text);
  const std::string_view complete(text.data(), whole);
  if (!(isConsole(standardOutput()) ? writeToConsole(complete) : writeRedirected(complete))) {
    return -1;
  }
  gHeldBack = text.substr(whole);
  return static_cast<std::ptrdiff_t>(size);
}

}  // namespace loomledger
