#include <io.h>
#include <windows.h>

#include <algorithm>
#include <climits>
#include <ios>
#include <string>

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

}  // namespace

void waitForTerminalKey() {
  HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  const bool inputIsConsole =
      input != nullptr && input != INVALID_HANDLE_VALUE && ::GetConsoleMode(input, &mode) != 0;
  if (!inputIsConsole) {
    // Input is redirected: the key comes from the console itself, if any.
    input = ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (input == INVALID_HANDLE_VALUE) return;
  }
  {
    SingleKeyMode single(input);
    if (single.active) consumeOneKey(input);
  }
  if (!inputIsConsole) ::CloseHandle(input);
}

// Standard input is in text mode unless the program asks otherwise, so _read
// turns CR LF into LF and ends at Ctrl-Z, as reading through C's stdin did.
std::ptrdiff_t readStandardInput(void* /*source*/, char* data, std::size_t size) {
  return ::_read(0, data, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
}

void showSystemText(std::ostream& out, std::string_view text) {
  const HANDLE screen = ::GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (!::GetConsoleMode(screen, &mode)) {
    out << fromWide(toWide(text, CP_UTF8), CP_ACP);
    return;
  }
  // What is buffered comes first, and nothing can be lost between the two.
  if (!out.flush()) return;
  const std::wstring wide = toWide(text, CP_UTF8);
  DWORD written = 0;
  if (!::WriteConsoleW(screen, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) ||
      written != wide.size()) {
    out.setstate(std::ios::badbit);
  }
}

}  // namespace loomledger
