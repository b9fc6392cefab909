#include <io.h>
#include <process.h>
#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "os/file_replacement.h"
#include "os/file_system.h"
#include "os/windows_text.h"

namespace quorvel {

namespace {

// The names Ctrl-C or Ctrl-Break removes: the temporaries being written, and
// the lock files of names no file had. The console's handler runs on a
// thread of its own; the lock makes each step that makes or renames a name
// and records it one step that the handler never splits.
std::recursive_mutex& NamesLock() {
  static std::recursive_mutex lock;
  return lock;
}
std::vector<std::string>& PendingNames() {
  static std::vector<std::string> names;
  return names;
}

BOOL WINAPI RemovePending(DWORD) {
  NamesLock().lock();  // held until the process ends
  RemovePendingFiles();
  return FALSE;  // the process ends as it would have
}

}  // namespace

void RemovePendingFiles() {
  const std::lock_guard<std::recursive_mutex> held(NamesLock());
  for (const std::string& name : PendingNames()) file_system::Remove(name);
}

std::string replacement_steps::ResolvedTarget(const std::string& name) {
  const std::wstring wide = Widened(name);
  const DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return name;
  std::wstring full(size, L'\0');
  const DWORD length = ::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return name;
  full.resize(length);
  return Narrowed(full);
}

const char* replacement_steps::Separators() { return "\\/"; }

SignalsHeld::SignalsHeld() { NamesLock().lock(); }

SignalsHeld::~SignalsHeld() { NamesLock().unlock(); }

void RemoveOnSignal(const std::string& path) {
  const std::lock_guard<std::recursive_mutex> held(NamesLock());
  PendingNames().push_back(path);
}

void ForgetRemovalOnSignal(const std::string& path) {
  const std::lock_guard<std::recursive_mutex> held(NamesLock());
  std::vector<std::string>& names = PendingNames();
  for (auto it = names.begin(); it != names.end();) {
    it = *it == path ? names.erase(it) : it + 1;
  }
}

unsigned long replacement_steps::ThisProcess() { return static_cast<unsigned long>(::_getpid()); }

int replacement_steps::CreateTemporary(const std::string& temporary, int, bool& exists,
                                       int& error) {
  return file_system::CreateForWriting(temporary, exists, error);
}

void replacement_steps::Hide(const std::string& path) {
  ::SetFileAttributesW(Widened(path).c_str(), FILE_ATTRIBUTE_HIDDEN);
}

void replacement_steps::WriteNote(int handle, std::string_view note) {
  (void)::_write(handle, note.data(), static_cast<unsigned>(note.size()));
}

std::vector<std::string> replacement_steps::NamesInFolder(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileW(Widened(folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    names.push_back(Narrowed(found.cFileName));
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return names;
}

bool replacement_steps::ProcessIsGone(unsigned long process) {
  const HANDLE handle =
      ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(process));
  if (handle != nullptr) {
    DWORD code = 0;
    const bool running = ::GetExitCodeProcess(handle, &code) && code == STILL_ACTIVE;
    ::CloseHandle(handle);
    return !running;
  }
  return ::GetLastError() == ERROR_INVALID_PARAMETER;
}

// Windows renames nothing over a file that is open.
bool replacement_steps::RenamesOverAnOpenFile() { return false; }

// A hidden temporary would give the file its hidden attribute.
void replacement_steps::PrepareTemporaryForItsName(const std::string& temporary) {
  ::SetFileAttributesW(Widened(temporary).c_str(), FILE_ATTRIBUTE_NORMAL);
}

void PrepareSignalsForFileWriting() { ::SetConsoleCtrlHandler(RemovePending, TRUE); }

}  // namespace quorvel
