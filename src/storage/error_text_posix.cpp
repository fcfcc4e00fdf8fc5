/*
 * Gives fixed English wording for common file and I/O error numbers by searching the table in
 * order, and falls back to strerror for any number the table lacks.
 */
#include <cerrno>
#include <cstring>
#include <string_view>

#include "storage/error_text.h"

namespace loomledger {

namespace {

struct Reason {
  int error;
  std::string_view text;
};

// Some of these share a number on some systems (EAGAIN and EWOULDBLOCK,
// ENOTSUP and EOPNOTSUPP), which a table, unlike a switch, allows.
constexpr Reason kReasons[] = {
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

}  // namespace

std::string errorText(int error) {
  // A linear search over the 45 entries in which the first match wins; where two names share a
  // number, the earlier entry answers, and each such pair carries the same words.
  for (const Reason& reason : kReasons) {
    // The text is copied into a new string, so the caller owns what it gets.
    if (reason.error == error) return std::string(reason.text);
  }
  // A number not in the table, 0 and negatives included, gets the C library's text, copied into
  // the returned string before any later strerror call can change it.
  return std::strerror(error);
}

}  // namespace loomledger
