// Converting the system's texts between UTF-8 and the code pages of Windows.
#pragma once

#include <string>
#include <string_view>

namespace loomledger {

std::wstring utf8ToWide(std::string_view text);

// A character the code page lacks becomes the page's default character.
std::string utf8ToCodePage(std::string_view text, unsigned codePage);

}  // namespace loomledger
