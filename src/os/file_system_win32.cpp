/*
 * Carries out the file operations with Windows calls behind C runtime handles, and converts names
 * between UTF-8 and UTF-16. Adopt wraps a Windows handle into a runtime one when a file is opened,
 * and Os gets it back for calls the runtime lacks. Names pass through Widened on their way to the
 * system. Failures are reported as Windows error numbers, not errno values, so where the runtime
 * supplies none a fitting one is chosen. Reads and writes may give a short count.
 */
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "os/file_system.h"
#include "os/windows_text.h"

namespace quorvel::file_system {

namespace {

// Other programs may read, write and remove the file while it is open, as on
// Linux; copies of this program keep off each other by the locks below.
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A C runtime handle for a Windows one, so that reads and writes go through
// the same calls on every platform.
int Adopt(HANDLE file, int& error) {
  if (file == INVALID_HANDLE_VALUE) {
    error = static_cast<int>(::GetLastError());
    return -1;
  }
  // On success the runtime handle owns the Windows one, and _close closes both. On failure
  // ownership stays here, so the file must be closed before returning or it would leak.
  const int handle = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY);
  if (handle < 0) {
    error = ERROR_TOO_MANY_OPEN_FILES;
    ::CloseHandle(file);
  }
  return handle;
}

// The result is only borrowed: closing it with CloseHandle would leave the runtime handle pointing
// at nothing.
HANDLE Os(int handle) { return reinterpret_cast<HANDLE>(::_get_osfhandle(handle)); }

}  // namespace

int OpenForReading(const std::string& name, int& error) {
  return Adopt(::CreateFileW(Widened(name).c_str(), GENERIC_READ, ShareAll, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr),
               error);
}

int OpenStandardStream(bool input, int& error) {
  // The duplicate can be closed without closing the process's own standard stream.
  const int handle = ::_dup(input ? 0 : 1);
  if (handle < 0) {
    error = ERROR_INVALID_HANDLE;
    return -1;
  }
  // Bytes pass unchanged: CR LF stays CR LF.
  ::_setmode(handle, _O_BINARY);
  return handle;
}

int CreateForWriting(const std::string& name, bool& exists, int& error) {
  const int handle = Adopt(::CreateFileW(Widened(name).c_str(), GENERIC_WRITE, ShareAll, nullptr,
                                         CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr),
                           error);
  // Adopt sets error only on failure, so the handle is tested first; otherwise a value left from
  // an earlier call could pass for a taken name.
  exists = handle < 0 && (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS);
  return handle;
}

int OpenForWriting(const std::string& name, int& error) {
  return Adopt(::CreateFileW(Widened(name).c_str(), GENERIC_WRITE, ShareAll, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr),
               error);
}

long Read(int handle, void* destination, std::size_t size, int& error) {
  // _read takes at most INT_MAX bytes, and long has 32 bits here. A request for 3 GiB is cut to 1
  // GiB, and the caller sees the smaller count.
  const unsigned count = size > 0x40000000u ? 0x40000000u : static_cast<unsigned>(size);
  const int n = ::_read(handle, destination, count);
  if (n < 0) error = static_cast<int>(_doserrno != 0 ? _doserrno : ERROR_READ_FAULT);
  return n;
}

long ReadAt(int handle, void* destination, std::size_t size, std::uint64_t offset, int& error) {
  OVERLAPPED at{};
  // The 64-bit offset travels in two halves: 0x100000005 becomes Offset 5 and OffsetHigh 1.
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  const DWORD count = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
  DWORD read = 0;
  if (::ReadFile(Os(handle), destination, count, &read, &at)) return static_cast<long>(read);
  const DWORD failure = ::GetLastError();
  // With an explicit offset, ReadFile reports a start at or past the end as a failure; callers
  // expect a count of 0 there.
  if (failure == ERROR_HANDLE_EOF) return 0;
  error = static_cast<int>(failure);
  return -1;
}

bool WaitReadable(int handle, int milliseconds) {
  const HANDLE file = Os(handle);
  if (::GetFileType(file) != FILE_TYPE_PIPE) return true;
  DWORD available = 0;
  // A pipe whose writer has gone reads its end at once.
  if (!::PeekNamedPipe(file, nullptr, 0, nullptr, &available, nullptr) || available > 0)
    return true;
  ::Sleep(static_cast<DWORD>(milliseconds < 10 ? milliseconds : 10));
  // The pipe is not looked at again after the sleep of at most 10 ms, so asking for 250 ms may
  // give false after 10, and bytes that came meanwhile are found by the next call.
  return false;
}

long Write(int handle, const void* source, std::size_t size, int& error) {
  if (!InjectedLimitAllows(size)) {
    error = ERROR_DISK_FULL;
    return -1;
  }
  const unsigned count = size > 0x40000000u ? 0x40000000u : static_cast<unsigned>(size);
  // Cleared first, so that a code left by an earlier call is not reported as the cause of this
  // failure.
  _doserrno = 0;
  const int n = ::_write(handle, source, count);
  if (n < 0) error = static_cast<int>(_doserrno != 0 ? _doserrno : ERROR_WRITE_FAULT);
  // A write that takes nothing is a full disk.
  if (n == 0 && count > 0) {
    error = ERROR_DISK_FULL;
    return -1;
  }
  return n;
}

int Close(int handle) { return ::_close(handle) == 0 ? 0 : static_cast<int>(_doserrno); }

bool Inspect(int handle, FileKind& kind, int& error) {
  const HANDLE file = Os(handle);
  const DWORD type = ::GetFileType(file);
  // Starting from an empty kind leaves all flags false for a pipe, which matches neither branch
  // below.
  kind = FileKind();
  if (type == FILE_TYPE_CHAR) {
    kind.device = true;
  } else if (type == FILE_TYPE_DISK) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(file, &info)) {
      error = static_cast<int>(::GetLastError());
      return false;
    }
    kind.directory = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    kind.regular = !kind.directory;
    // The cast must come before the shift, as a 32-bit value cannot be shifted by 32. A 5 GiB file
    // has high half 1 and low half 0x40000000.
    kind.size = kind.regular ? (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) |
                                   info.nFileSizeLow
                             : 0;
  }
  return true;
}

// A byte-range lock far beyond any file's end: copies of this program that
// lock it conflict as they do on Linux, while ordinary readers, which never
// read there, are not held up.
bool TakeSharingLock(int handle, bool exclusive) {
  OVERLAPPED at{};
  // The two halves make offset 0x7FFFFFFFFFFFFFFE, where a single byte is locked. Windows allows
  // locks past the end of a file, so the file does not grow. Changing the offset would stop copies
  // of the program using different values from seeing each other's locks.
  at.Offset = 0xFFFFFFFEu;
  at.OffsetHigh = 0x7FFFFFFFu;
  const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  if (::LockFileEx(Os(handle), flags, 0, 1, 0, &at)) return true;
  const DWORD error = ::GetLastError();
  // These codes mean that another open holds the lock; any other failure is taken as a file system
  // without locks, and the caller goes on.
  return error != ERROR_LOCK_VIOLATION && error != ERROR_SHARING_VIOLATION &&
         error != ERROR_IO_PENDING;
}

bool Sync(int handle, int& error) {
  if (::FlushFileBuffers(Os(handle))) return true;
  error = static_cast<int>(::GetLastError());
  return false;
}

bool Rename(const std::string& from, const std::string& to, int& error) {
  // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of turning into a copy,
  // which could be seen half written.
  if (::MoveFileExW(Widened(from).c_str(), Widened(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  error = static_cast<int>(::GetLastError());
  return false;
}

bool Remove(const std::string& name) { return ::DeleteFileW(Widened(name).c_str()) != 0; }

bool NameIsFree(const std::string& name) {
  if (::GetFileAttributesW(Widened(name).c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  // A missing folder gives ERROR_PATH_NOT_FOUND instead, so a name inside it does not count as
  // free.
  return ::GetLastError() == ERROR_FILE_NOT_FOUND;
}

bool StillNamed(int handle, const std::string& name) {
  // Access 0 asks for attributes only, which is enough to identify the file without needing the
  // right to read it.
  const HANDLE named = ::CreateFileW(Widened(name).c_str(), 0, ShareAll, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
  if (named == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION a, b;
  // Volume serial number and file index together identify a file. Both handles stay open during
  // the comparison, since an index may be reused once its file is gone.
  const bool same = ::GetFileInformationByHandle(Os(handle), &a) &&
                    ::GetFileInformationByHandle(named, &b) &&
                    a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
                    a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
  ::CloseHandle(named);
  return same;
}

}  // namespace quorvel::file_system

namespace quorvel {

// Measures first, then fills a string of that size: the bytes C3 A9 2E give 2 units. Passing the
// length keeps a terminator out of the count. Empty text returns early because the system call
// rejects length 0.
std::wstring Widened(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int size =
      ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

// Works as Widened does, in reverse. The last two arguments must be null for CP_UTF8, or the call
// fails. An unpaired surrogate becomes U+FFFD, so such a file name does not survive the trip back.
std::string Narrowed(const std::wstring& text) {
  if (text.empty()) return std::string();
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), size,
                        nullptr, nullptr);
  return narrow;
}

}  // namespace quorvel
