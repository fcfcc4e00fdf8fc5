// The suite's share of a differential test: a sample of cases drawn from one
// seed, small enough to take about a second, and smaller still where the
// tests run under an emulator. A failing case is named by its seed and
// index; LOOMLEDGER_SEED=<seed> in the environment draws that sample again
// (or, with any other seed, a fresh one).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "support/draw.h"
#ifdef LOOMLEDGER_PROGRAM_COMMAND
#include "support/program_command.h"
#endif

namespace loomledger::testing {

// Under qemu a case takes some five to ten times as long; a quarter of the
// sample still checks another processor's arithmetic in about a second.
inline bool underEmulator() {
#ifdef LOOMLEDGER_PROGRAM_COMMAND
  return kProgramCommand[1] != nullptr;
#else
  return false;
#endif
}

struct Sample {
  std::uint64_t seed = 0;
  std::uint64_t size = 0;
};

inline Sample suiteSample(std::uint64_t nativeSize) {
  constexpr std::uint64_t kFixedSeed = 0x4C6F6F6D6C656467;
  const char* const chosen = std::getenv("LOOMLEDGER_SEED");
  const std::uint64_t seed = chosen != nullptr ? std::strtoull(chosen, nullptr, 0) : kFixedSeed;
  return {seed, underEmulator() ? nativeSize / 4 : nativeSize};
}

// Draws every case of `sample` and fails on each that `differs` finds, up to
// a few: one is enough to go on, and a fault found everywhere would flood
// the log.
template <typename Differs>
void expectAgreement(const Sample& sample, Differs differs) {
  constexpr int kReported = 5;
  int failures = 0;
  for (std::uint64_t index = 0; index < sample.size && failures < kReported; ++index) {
    Draw draw = seededDraw(sample.seed, index);
    if (const std::optional<std::string> difference = differs(draw)) {
      ++failures;
      ADD_FAILURE() << "LOOMLEDGER_SEED=" << sample.seed << " case " << index << ": "
                    << *difference;
    }
  }
}

}  // namespace loomledger::testing
