// Why a call to the system failed, in words the keeper reads after "File not
// saved: " and in the program's own messages.
#pragma once

#include <string>

namespace loomledger {

// The reason for the error number `error`. POSIX C libraries word their
// reasons each their own way, so there the program carries its own English
// text, glibc's wording, for every error that files, reading and writing
// can meet; any other number gets the C library's text. Windows shows the
// C library's text.
std::string errorText(int error);

}  // namespace loomledger
