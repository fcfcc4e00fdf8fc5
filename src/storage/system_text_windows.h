// Windows' own texts for its errors, in the language of the system and in
// the code page they are shown in.
#pragma once

#include <string>
#include <string_view>

namespace loomledger {

// `wide` in the code page `codePage`; a character the page lacks becomes
// the page's default character.
std::string toCodePage(std::wstring_view wide, unsigned codePage);

// The system's short text for `error`, without its closing period and line
// end. A console shows bytes in its own output code page, so on a console
// the text comes in that page; redirected output gets the ANSI code page,
// as programs reading it expect.
std::string systemErrorText(unsigned long error);

}  // namespace loomledger
