#include <windows.h>

#include "text_files/io_failure.h"
#include "text_files/os_error_codes.h"

namespace quorvel {

// Windows' own error numbers are the codes the messages table knows: 2 a
// missing file, 3 a missing folder, 5 access denied, 32 a sharing conflict,
// 112 a full disk.
std::int32_t IoCodeForErrno(int error) {
  switch (error) {
    case ERROR_LOCK_VIOLATION:
      return IoCode::SharingViolation;
    case ERROR_HANDLE_DISK_FULL:
      return IoCode::SystemDiskFull;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
      return IoCode::PathNotFound;
    default:
      return error;
  }
}

// Windows tells a missing folder (3) from a missing file (2) itself.
std::int32_t IoCodeForMissingPath(const std::string&) { return IoCode::FileNotFound; }

void RecordSystemFailure(int error) { RecordIoCode(IoCodeForErrno(error), error); }

std::string SystemErrorText(int error) {
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (length == 0 || text == nullptr) return "Windows error " + std::to_string(error);
  std::wstring words(text, length);
  ::LocalFree(text);
  while (!words.empty() &&
         (words.back() == L'\n' || words.back() == L'\r' || words.back() == L'.')) {
    words.pop_back();
  }
  std::string narrow;
  for (wchar_t c : words) narrow += c < 128 ? static_cast<char>(c) : '?';
  return narrow;
}

}  // namespace quorvel
