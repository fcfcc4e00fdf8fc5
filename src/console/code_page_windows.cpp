/*
 * Converts UTF-8 text to UTF-16 and on to a Windows code page, each step with two calls to the
 * Win32 converters: the first measures the result, the second fills it. utf8ToCodePage goes
 * through utf8ToWide.
 */
#include "console/code_page_windows.h"

#include <windows.h>

#include <algorithm>

namespace loomledger {

std::wstring utf8ToWide(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  // A failed measuring call returns 0, and the max keeps a negative length from reaching the size,
  // so the result is then empty.
  std::wstring wide(static_cast<std::size_t>(std::max(length, 0)), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string utf8ToCodePage(std::string_view text, unsigned codePage) {
  const std::wstring wide = utf8ToWide(text);
  // Empty input, or text that did not convert, yields empty bytes without calling the code-page
  // conversion.
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int length =
      ::WideCharToMultiByte(codePage, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(std::max(length, 0)), '\0');
  ::WideCharToMultiByte(codePage, 0, wide.data(), size, bytes.data(), length, nullptr, nullptr);
  return bytes;
}

}  // namespace loomledger
