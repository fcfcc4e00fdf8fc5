// One read of a number as the tests that compare reads see it: its status,
// its target's bits afterwards and how much typing it left. The target
// starts as a sentinel that no read yields, so that a read which must leave
// it alone is seen to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "console/console.h"
#include "console/number_read.h"
#include "pricing/bit_cast.h"

namespace loomledger::testing {

inline constexpr std::uint32_t kIntegerSentinel = 0x5A5A5A5A;
inline constexpr std::uint32_t kFactorSentinel = 0x7FC0BEEF;  // a NaN no read yields

struct ReadOutcome {
  ReadStatus status = ReadStatus::Invalid;
  std::uint32_t bits = 0;
  std::size_t left = 0;  // what the input still holds

  bool operator==(const ReadOutcome&) const = default;
};

// One read with `read` (readInteger or readFactor) into a target holding its
// sentinel.
template <typename T>
ReadOutcome readFromSentinel(Console& console, ReadStatus (*read)(Console&, T&)) {
  auto target = bitCast<T>(std::is_same_v<T, float> ? kFactorSentinel : kIntegerSentinel);
  const ReadStatus status = read(console, target);
  return {status, bitCast<std::uint32_t>(target), console.in.pending.size()};
}

}  // namespace loomledger::testing
