/*
 * Two names match when the files they open have the same volume serial number and file index.
 * Identify reads these for a name and SameFile compares them, while the standard input is queried
 * through the handle it already has. Whatever cannot be opened or queried counts as no match.
 */
#include <windows.h>

#include "os/same_file.h"
#include "os/windows_text.h"

namespace quorvel {

namespace {

bool Identify(const std::string& name, BY_HANDLE_FILE_INFORMATION& info) {
  // Access 0 asks for no reading or writing, full sharing leaves other users of the file
  // undisturbed, and FILE_FLAG_BACKUP_SEMANTICS lets a directory be opened too.
  const HANDLE file = ::CreateFileW(Widened(name).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool known = ::GetFileInformationByHandle(file, &info) != 0;
  ::CloseHandle(file);
  return known;
}

bool SameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

}  // namespace

bool NameTheSameFile(const std::string& first, const std::string& second) {
  if (first.empty() || second.empty()) return false;
  BY_HANDLE_FILE_INFORMATION a, b;
  return Identify(first, a) && Identify(second, b) && SameFile(a, b);
}

bool NamesTheStandardInput(const std::string& name) {
  if (name.empty()) return false;
  BY_HANDLE_FILE_INFORMATION file, input;
  const HANDLE standardInput = ::GetStdHandle(STD_INPUT_HANDLE);
  if (standardInput == nullptr || standardInput == INVALID_HANDLE_VALUE) return false;
  return Identify(name, file) && ::GetFileInformationByHandle(standardInput, &input) != 0 &&
         SameFile(file, input);
}

}  // namespace quorvel
