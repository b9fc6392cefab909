#include <windows.h>

#include "os/same_file.h"
#include "os/windows_text.h"

namespace quorvel {

namespace {

bool Identify(const std::string& name, BY_HANDLE_FILE_INFORMATION& info) {
  const HANDLE file = ::CreateFileW(Widened(name).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool known = ::GetFileInformationByHandle(file, &info) != 0;
  ::CloseHandle(file);
  return known;
}

}  // namespace

bool NameTheSameFile(const std::string& first, const std::string& second) {
  if (first.empty() || second.empty()) return false;
  BY_HANDLE_FILE_INFORMATION a, b;
  if (!Identify(first, a) || !Identify(second, b)) return false;
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

}  // namespace quorvel
