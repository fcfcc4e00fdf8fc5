#include <windows.h>

#include <string>

#include "storage/code_page_windows.h"
#include "storage/price_file.h"
#include "storage/price_image.h"

namespace loomledger {

namespace {

constexpr const char* kNotARegularFile = "Not a regular file";

// The system's own short text for an error, in its own language, in UTF-8
// whatever the code pages, without its closing period and line end, since
// the message around it has its own.
bool fail(std::string& reason, DWORD error = ::GetLastError()) {
  wchar_t* wide = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&wide),
      0, nullptr);
  reason = length > 0 ? fromWide({wide, length}, CP_UTF8) : "Error " + std::to_string(error);
  if (wide != nullptr) ::LocalFree(wide);
  while (!reason.empty() && (reason.back() == '.' || reason.back() == '\r' ||
                             reason.back() == '\n' || reason.back() == ' ')) {
    reason.pop_back();
  }
  return false;
}

// Closes the handle, keeping the error that came before.
void closeKeepingError(HANDLE file) {
  const DWORD error = ::GetLastError();
  ::CloseHandle(file);
  ::SetLastError(error);
}

// An existing file may be replaced only if it is a plain file that may be
// written: a read-only price file stays protected.
bool mayReplace(const std::filesystem::path& file, std::string& reason) {
  const DWORD attributes = ::GetFileAttributesW(file.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || fail(reason, error);
  }
  // Windows itself refuses to open a directory as a file in these words.
  const DWORD refused = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY;
  return (attributes & refused) == 0 || fail(reason, ERROR_ACCESS_DENIED);
}

// A fresh file beside `file`, named after it and this process.
HANDLE createTemporary(const std::filesystem::path& file, std::filesystem::path& temporary) {
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    temporary = file;
    temporary += L"." + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(attempt);
    HANDLE handle = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) return handle;
  }
  return INVALID_HANDLE_VALUE;
}

// Writes the image, flushes it to the disk and closes the temporary.
bool fillTemporary(HANDLE file, const PriceImage& image) {
  DWORD written = 0;
  const bool done =
      ::WriteFile(file, image.data(), static_cast<DWORD>(image.size()), &written, nullptr) != 0 &&
      written == image.size() && ::FlushFileBuffers(file) != 0;
  if (!done) {
    closeKeepingError(file);
    return false;
  }
  return ::CloseHandle(file) != 0;
}

}  // namespace

bool savePriceFile(const std::filesystem::path& file, const PriceBook& book, std::string& reason) {
  if (!mayReplace(file, reason)) return false;
  std::filesystem::path temporary;
  HANDLE handle = createTemporary(file, temporary);
  if (handle == INVALID_HANDLE_VALUE) return fail(reason);
  // One step replaces the old file, and only once the new one is on disk.
  if (!fillTemporary(handle, encodePriceBook(book)) ||
      ::MoveFileExW(temporary.c_str(), file.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
    const DWORD error = ::GetLastError();
    ::DeleteFileW(temporary.c_str());
    return fail(reason, error);
  }
  return true;
}

bool loadPriceFile(const std::filesystem::path& file, PriceBook& book, std::string& reason) {
  HANDLE handle = ::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return fail(reason);
  if (::GetFileType(handle) != FILE_TYPE_DISK) {
    ::CloseHandle(handle);
    reason = kNotARegularFile;
    return false;
  }
  PriceImage saved{};
  DWORD total = 0;
  while (total < saved.size()) {
    DWORD got = 0;
    if (::ReadFile(handle, saved.data() + total, static_cast<DWORD>(saved.size() - total), &got,
                   nullptr) == 0) {
      closeKeepingError(handle);
      return fail(reason);
    }
    if (got == 0) break;
    total += got;
  }
  ::CloseHandle(handle);
  book = overlayPriceImage(book, saved, total);
  return true;
}

}  // namespace loomledger
