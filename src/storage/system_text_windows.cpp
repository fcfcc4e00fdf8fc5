/*
 * Converts wide text to a chosen code page and fetches Windows' message for an error code in the
 * code page its reader will see. systemErrorText asks FormatMessageW for a buffer the system
 * allocates, converts it with toCodePage to the page outputCodePage picks, frees the buffer and
 * trims the closing punctuation.
 */
#include "storage/system_text_windows.h"

#include <windows.h>

namespace loomledger {

namespace {

// The code page the dialogue's reader sees.
UINT outputCodePage() {
  // GetConsoleMode succeeds only on a console handle, so output sent to a file or a pipe gets the
  // ANSI code page instead.
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode) ? ::GetConsoleOutputCP()
                                                                    : CP_ACP;
}

}  // namespace

std::string toCodePage(std::wstring_view wide, unsigned codePage) {
  if (wide.empty()) return {};
  const int wideLength = static_cast<int>(wide.size());
  // A first call with no buffer returns the byte count needed; a failed conversion returns 0 and
  // gives an empty string.
  const int length =
      ::WideCharToMultiByte(codePage, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) {
    ::WideCharToMultiByte(codePage, 0, wide.data(), wideLength, text.data(), length, nullptr,
                          nullptr);
  }
  return text;
}

std::string systemErrorText(unsigned long error) {
  wchar_t* wide = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&wide),
      0, nullptr);
  // A code with no system message becomes "Error " and its number.
  std::string text =
      length > 0 ? toCodePage({wide, length}, outputCodePage()) : "Error " + std::to_string(error);
  if (wide != nullptr) ::LocalFree(wide);
  // Trims from the end, so "Access is denied.\r\n" becomes "Access is denied".
  while (!text.empty() &&
         (text.back() == '.' || text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) {
    text.pop_back();
  }
  return text;
}

}  // namespace loomledger
