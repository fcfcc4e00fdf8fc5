// The reasons the keeper reads are worded the same whatever C library the
// program was built with.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "storage/error_text.h"

namespace loomledger {
namespace {

TEST(ErrorText, WordsEveryFileAndStreamErrorTheSameOnEveryLibrary) {
  const struct {
    int error;
    const char* text;
  } cases[] = {
      {EACCES, "Permission denied"},
      {EPERM, "Operation not permitted"},
      {ENOENT, "No such file or directory"},
      {ENOTDIR, "Not a directory"},
      {EISDIR, "Is a directory"},
      {ELOOP, "Too many levels of symbolic links"},
      {ENAMETOOLONG, "File name too long"},
      {EROFS, "Read-only file system"},
      {ENOSPC, "No space left on device"},
      {EDQUOT, "Disk quota exceeded"},
      {EFBIG, "File too large"},
      {EIO, "Input/output error"},
      {EMFILE, "Too many open files"},
      {ENFILE, "Too many open files in system"},
      {ENOMEM, "Cannot allocate memory"},
      {EXDEV, "Invalid cross-device link"},
      {EBUSY, "Device or resource busy"},
      {ETXTBSY, "Text file busy"},
      {EINTR, "Interrupted system call"},
      {EAGAIN, "Resource temporarily unavailable"},
      {EWOULDBLOCK, "Resource temporarily unavailable"},
      {EPIPE, "Broken pipe"},
      {ESTALE, "Stale file handle"},
      {ENXIO, "No such device or address"},
      {ENODEV, "No such device"},
      {EBADF, "Bad file descriptor"},
      {EEXIST, "File exists"},
      {EINVAL, "Invalid argument"},
      {ENOTEMPTY, "Directory not empty"},
      {EMLINK, "Too many links"},
      {EOVERFLOW, "Value too large for defined data type"},
      {ENOTSUP, "Operation not supported"},
      {EOPNOTSUPP, "Operation not supported"},
      {ENOSYS, "Function not implemented"},
      {ENOLCK, "No locks available"},
      {EDEADLK, "Resource deadlock avoided"},
      {ESPIPE, "Illegal seek"},
      {EFAULT, "Bad address"},
      {ENOTTY, "Inappropriate ioctl for device"},
      {ECONNRESET, "Connection reset by peer"},
      {ENOTCONN, "Transport endpoint is not connected"},
      {ETIMEDOUT, "Connection timed out"},
      {ENETDOWN, "Network is down"},
      {ENOBUFS, "No buffer space available"},
      {ECANCELED, "Operation canceled"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(errorText(c.error), c.text);
  }
}

TEST(ErrorText, LeavesOtherNumbersToTheCLibrary) {
  for (const int error : {EDOM, ERANGE, ECHILD}) EXPECT_EQ(errorText(error), std::strerror(error));
}

}  // namespace
}  // namespace loomledger
