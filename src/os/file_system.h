#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quorvel::file_system {

// The operating system's files as the text channel and the file replacement
// use them, one implementation per platform (file_system_posix.cpp,
// file_system_win32.cpp). A handle is a small integer, -1 for none. A call
// that fails gives -1 (or false) and sets error to the system's own error
// number, which os_error_codes turns into the input/output code the user
// sees.

// Opens an existing file for reading.
int OpenForReading(const std::string& name, int& error);
// A handle of its own on standard input or standard output, in binary mode.
int OpenStandardStream(bool input, int& error);
// Creates a new file for writing; fails with exists set when the name is
// taken.
int CreateForWriting(const std::string& name, bool& exists, int& error);
// Opens an existing file for writing, without emptying it.
int OpenForWriting(const std::string& name, int& error);

// Reads up to size bytes: their count, 0 at the end, -1 on a failure.
long Read(int handle, void* destination, std::size_t size, int& error);
// The same from a regular file at an offset from its start, whatever its
// position; several threads may read one file so.
long ReadAt(int handle, void* destination, std::size_t size, std::uint64_t offset, int& error);
// Waits up to the time given for bytes to read, or the end, on a pipe or a
// terminal; true when a read would not wait (always, for a file).
bool WaitReadable(int handle, int milliseconds);
// Writes up to size bytes: their count, or -1 on a failure.
long Write(int handle, const void* source, std::size_t size, int& error);
// Closes the handle: 0, or the error of a failed close.
int Close(int handle);

struct FileKind {
  bool directory = false;
  bool regular = false;
  bool device = false;          // a character device: a terminal, a printer
  unsigned long long size = 0;  // of a regular file, in bytes
};
bool Inspect(int handle, FileKind& kind, int& error);

// Takes a lock that keeps other opens from writing (shared, for a reader) or
// from reading and writing (exclusive, for a writer). False on a conflict
// with another open; a file system without such locks gives true.
bool TakeSharingLock(int handle, bool exclusive);

// Makes what was written durable.
bool Sync(int handle, int& error);
// Gives the file at from the name to, replacing a file of that name.
bool Rename(const std::string& from, const std::string& to, int& error);
// Removes a name; false when it could not.
bool Remove(const std::string& name);
// True when nothing has the name: no file, folder or link (a link that
// leads nowhere takes its name).
bool NameIsFree(const std::string& name);
// True when the name still leads to the file open as handle: no other
// process removed it, or put another file in its place, since it was opened.
bool StillNamed(int handle, const std::string& name);

// For tests, on every platform: writes fail as on a full disk once this many
// more bytes have been written (the write that reaches the limit takes what
// fits), until StopFailingWrites. Standard output and error included.
void FailWritesAfter(std::size_t bytes);
void StopFailingWrites();
// Whether a write of size bytes may go ahead, and how much of it: false when
// the injected limit is reached. Used by each platform's Write.
bool InjectedLimitAllows(std::size_t& size);

}  // namespace quorvel::file_system
