// Starting the built program from a test. A program built for another
// processor starts under the same emulator that runs the tests.
#pragma once

#include <unistd.h>

namespace loomledger::testing {

inline constexpr const char* kProgramCommand[] = {LOOMLEDGER_PROGRAM_COMMAND, nullptr};

// Replaces this process with the program; ends it with status 127 if that fails.
[[noreturn]] inline void execBuiltProgram() {
  // execv takes the words as non-const only for C's sake; it changes none.
  ::execv(kProgramCommand[0], const_cast<char* const*>(kProgramCommand));
  ::_exit(127);
}

}  // namespace loomledger::testing
