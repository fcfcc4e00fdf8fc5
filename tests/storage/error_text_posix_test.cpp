// The reasons the keeper reads are worded the same whatever C library the
// program was built with: glibc's words, in its C locale.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "storage/error_text.h"

namespace loomledger {
namespace {

#if defined(__GLIBC__)

// Every number the system may report, and more, worded as glibc words it.
TEST(ErrorText, WordsEveryReasonAsGlibcDoes) {
  for (int error = 0; error < 300; ++error) {
    SCOPED_TRACE(error);
    // Copied first: the next call may reuse the text's buffer.
    const std::string glibcText = std::strerror(error);
    EXPECT_EQ(errorText(error), glibcText);
  }
}

#else

// Other libraries word many reasons their own way (musl says "I/O error" and
// "Symbolic link loop"): a few that differ there, and the commonest of a save
// or a load, stand for the rest.
TEST(ErrorText, WordsTheCommonReasonsAsGlibcDoes) {
  const struct {
    int error;
    const char* text;
  } cases[] = {
      {EACCES, "Permission denied"},
      {ENOENT, "No such file or directory"},
      {ENOSPC, "No space left on device"},
      {EDQUOT, "Disk quota exceeded"},
      {ELOOP, "Too many levels of symbolic links"},
      {EIO, "Input/output error"},
      {EOVERFLOW, "Value too large for defined data type"},
      {EDEADLK, "Resource deadlock avoided"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(errorText(c.error), c.text);
  }
}

#endif

TEST(ErrorText, LeavesOtherNumbersToTheCLibrary) {
  for (const int error : {EDOM, ERANGE, ECHILD}) EXPECT_EQ(errorText(error), std::strerror(error));
}

}  // namespace
}  // namespace loomledger
