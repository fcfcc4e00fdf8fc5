// The bits of one value read as another type of the same size, as
// std::bit_cast does; some C++ libraries the program is built with (the web
// edition's) do not have that yet.
#pragma once

#include <cstring>
#include <type_traits>

namespace loomledger {

template <typename To, typename From>
To bitCast(const From& from) {
  static_assert(sizeof(To) == sizeof(From), "only a value of the same size");
  static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
  To to;
  std::memcpy(&to, &from, sizeof(To));
  return to;
}

}  // namespace loomledger
