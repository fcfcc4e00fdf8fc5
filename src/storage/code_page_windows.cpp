/*
 * Converts between code-page text and wide text with two calls each: one to learn the length, one
 * to fill a string of that size.
 */
#include "storage/code_page_windows.h"

#include <windows.h>

#include <algorithm>

namespace loomledger {

std::wstring toWide(std::string_view text, unsigned codePage) {
  // An empty input returns at once, since a zero length makes the conversion call fail.
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = ::MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
  // A failed size query gives 0, leaving the result empty.
  std::wstring wide(static_cast<std::size_t>(std::max(length, 0)), L'\0');
  ::MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string fromWide(std::wstring_view wide, unsigned codePage) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int length =
      ::WideCharToMultiByte(codePage, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(std::max(length, 0)), '\0');
  ::WideCharToMultiByte(codePage, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
  return text;
}

}  // namespace loomledger
