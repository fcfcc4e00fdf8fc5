// The choices the differential tests' generators make: drawn from a seeded
// sequence in the suite, so that a failure names its seed and case, and from
// the fuzzer's bytes in the fuzz targets, so that libFuzzer steers the same
// generators towards new paths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>

namespace loomledger::testing {

struct Draw {
  std::uint64_t state = 0;              // a seeded draw's sequence
  std::span<const std::uint8_t> bytes;  // a fuzzer's input, taken from the front
  bool fromBytes = false;

  // A number in [0, n), n > 0. From bytes, as few as n needs; an input that
  // has run out draws zeros, the first choice of every kind.
  std::uint64_t below(std::uint64_t n) {
    if (!fromBytes) return next() % n;
    std::uint64_t value = 0;
    for (std::uint64_t range = 1; range < n && !bytes.empty(); range <<= 8U) {
      value = (value << 8U) | bytes.front();
      bytes = bytes.subspan(1);
    }
    return value % n;
  }

  bool oneIn(std::uint64_t n) { return below(n) == 0; }

  // One of `choices`, an array or a vector that is not empty, each as likely.
  template <typename Choices>
  const auto& pick(const Choices& choices) {
    return choices[below(std::size(choices))];
  }

  // SplitMix64: the same sequence on every processor and library, which the
  // standard's distributions do not promise.
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15U);
    z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9U;
    z = (z ^ (z >> 27U)) * 0x94D049BB133111EBU;
    return z ^ (z >> 31U);
  }
};

// Case `index` of the sample `seed`, which can be drawn again on its own.
inline Draw seededDraw(std::uint64_t seed, std::uint64_t index) {
  Draw draw;
  draw.state = seed;
  draw.state = draw.next() ^ index;
  return draw;
}

inline Draw bytesDraw(const std::uint8_t* data, std::size_t size) {
  Draw draw;
  draw.bytes = {data, size};
  draw.fromBytes = true;
  return draw;
}

}  // namespace loomledger::testing
