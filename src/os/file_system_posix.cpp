/*
 * Turns each file operation into one or two POSIX calls and keeps no state of its own between
 * them. A failure is reported by copying errno into error before another call can change it; on
 * success error keeps its old value. Each handle opened here is close-on-exec, so a program
 * started later does not inherit it, and belongs to the caller until Close. Reads and writes may
 * give a short count, so whoever needs the full size must call again.
 */
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "os/file_system.h"

namespace quorvel::file_system {

namespace {

int Result(int handle, int& error) {
  if (handle < 0) error = errno;
  return handle;
}

}  // namespace

int OpenForReading(const std::string& name, int& error) {
  return Result(::open(name.c_str(), O_RDONLY | O_CLOEXEC), error);
}

int OpenStandardStream(bool input, int& error) {
  return Result(::fcntl(input ? STDIN_FILENO : STDOUT_FILENO, F_DUPFD_CLOEXEC, 0), error);
}

int CreateForWriting(const std::string& name, bool& exists, int& error) {
  const int handle = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  exists = handle < 0 && errno == EEXIST;
  return Result(handle, error);
}

int OpenForWriting(const std::string& name, int& error) {
  return Result(::open(name.c_str(), O_WRONLY | O_CLOEXEC), error);
}

long Read(int handle, void* destination, std::size_t size, int& error) {
  for (;;) {
    const ssize_t n = ::read(handle, destination, size);
    if (n >= 0) return static_cast<long>(n);
    // A signal that arrives before any byte was moved is no failure, so the same read starts over.
    if (errno == EINTR) continue;
    error = errno;
    return -1;
  }
}

long ReadAt(int handle, void* destination, std::size_t size, std::uint64_t offset, int& error) {
  for (;;) {
    const ssize_t n = ::pread(handle, destination, size, static_cast<off_t>(offset));
    if (n >= 0) return static_cast<long>(n);
    if (errno == EINTR) continue;
    error = errno;
    return -1;
  }
}

bool WaitReadable(int handle, int milliseconds) {
  pollfd ready{handle, POLLIN, 0};
  // A hang-up counts as ready too: poll reports it although only POLLIN was asked for, and the
  // next read then meets the end.
  return ::poll(&ready, 1, milliseconds) != 0;
}

long Write(int handle, const void* source, std::size_t size, int& error) {
  if (!InjectedLimitAllows(size)) {
    error = ENOSPC;
    return -1;
  }
  for (;;) {
    const ssize_t n = ::write(handle, source, size);
    if (n >= 0) return static_cast<long>(n);
    if (errno == EINTR) continue;
    error = errno;
    return -1;
  }
}

// A close cut short by a signal is not repeated: Linux has already freed the number, and a second
// close could hit a file another thread has just opened.
int Close(int handle) { return ::close(handle) == 0 ? 0 : errno; }

bool Inspect(int handle, FileKind& kind, int& error) {
  struct stat info {};
  if (::fstat(handle, &info) != 0) {
    error = errno;
    return false;
  }
  kind.directory = S_ISDIR(info.st_mode);
  kind.regular = S_ISREG(info.st_mode);
  kind.device = S_ISCHR(info.st_mode);
  kind.size = kind.regular ? static_cast<unsigned long long>(info.st_size) : 0;
  return true;
}

// Each reader holds a shared lock and each writer an exclusive one, on its
// own open file description, so that opens in this process conflict as
// those of others do.
bool TakeSharingLock(int handle, bool exclusive) {
  // F_OFD_SETLK demands a zero l_pid, which the empty braces provide.
  struct flock lock {};
  lock.l_type = exclusive ? F_WRLCK : F_RDLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  // Length 0 reaches to the end of the file however far it grows, so bytes appended later are
  // covered.
  lock.l_len = 0;
  if (::fcntl(handle, F_OFD_SETLK, &lock) == 0) return true;
  return errno != EAGAIN && errno != EACCES;
}

bool Sync(int handle, int& error) {
  if (::fsync(handle) == 0) return true;
  error = errno;
  return false;
}

bool Rename(const std::string& from, const std::string& to, int& error) {
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  error = errno;
  return false;
}

bool Remove(const std::string& name) { return ::unlink(name.c_str()) == 0; }

bool NameIsFree(const std::string& name) {
  struct stat info {};
  // Another failure, such as EACCES on the folder, proves nothing about the name, which then
  // counts as taken.
  return ::lstat(name.c_str(), &info) != 0 && errno == ENOENT;
}

bool StillNamed(int handle, const std::string& name) {
  struct stat open {
  }, named{};
  // Inode numbers are unique only within one device, so both must match. stat follows links, so a
  // link to the open file still counts.
  return ::fstat(handle, &open) == 0 && ::stat(name.c_str(), &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

}  // namespace quorvel::file_system
