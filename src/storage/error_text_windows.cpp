/*
 * Every error number gets the C library's own text, copied into a string.
 */
#include <cstring>

#include "storage/error_text.h"

namespace loomledger {

std::string errorText(int error) { return std::strerror(error); }

}  // namespace loomledger
