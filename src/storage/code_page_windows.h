// Converting the system's texts between the code pages of Windows, UTF-8
// among them, and its wide characters.
#pragma once

#include <string>
#include <string_view>

namespace loomledger {

std::wstring toWide(std::string_view text, unsigned codePage);

// A character the code page lacks becomes the page's default character.
std::string fromWide(std::wstring_view wide, unsigned codePage);

}  // namespace loomledger
