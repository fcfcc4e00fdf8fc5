// Keeping one price book between runs in one small file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "pricing/price_book.h"

namespace loomledger {

// Kept in the current working directory.
inline constexpr std::string_view kPriceFileName = "weavery.dat";

// Replaces `file` with the book's image only once a complete copy is safely
// on disk, so a save that fails half-way leaves the previous file as it was
// and no stray temporary behind. An existing file that may not be written
// stays protected. The new file keeps the old one's permission bits, never
// its set-id bits, its access control list where the system keeps one, and
// its owner and group where the saver may give them; a first save gets what
// creating any file would. On failure `reason` holds the system's text for
// the error (in UTF-8 where the system's texts may go beyond ASCII).
//
// Both the save and the load follow symbolic links, at every step of the
// path, but in a folder that others may write only the links of the user
// running the program and of the folder's owner; in a sticky one, a save
// replaces no other user's file either. Either fails with "Permission
// denied".
bool savePriceFile(const std::filesystem::path& file, const PriceBook& book, std::string& reason);

// Overwrites as many leading bytes of the book's image as the file holds, up
// to the whole image: a short file leaves the rest of the book as it was, and
// bytes past the image are ignored. The book is untouched unless the file was
// read without error.
bool loadPriceFile(const std::filesystem::path& file, PriceBook& book, std::string& reason);

}  // namespace loomledger
