// Texts joined by appending each to the first. GCC 12 at -O2 warns, wrongly,
// of a literal put in front of a temporary string with `+` (it inserts
// there), which fails the builds that treat warnings as errors.
#pragma once

#include <string>

namespace loomledger::testing {

template <typename... Parts>
std::string joined(const Parts&... parts) {
  std::string text;
  (text += ... += parts);
  return text;
}

}  // namespace loomledger::testing
