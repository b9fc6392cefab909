#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "text_files/io_failure.h"
#include "text_files/os_error_codes.h"

namespace quorvel {

namespace {

struct ErrnoCode {
  int error;
  std::int32_t code;
};

// The one table from operating-system failures to the codes the user sees.
// The named codes follow the numbers users of such tools know; every failure
// not listed here shows as 1000 plus its errno value.
constexpr ErrnoCode ErrnoCodes[] = {
    {ENOENT, IoCode::FileNotFound},
    {ENOTDIR, IoCode::PathNotFound},
    {ENAMETOOLONG, IoCode::PathNotFound},
    {ELOOP, IoCode::PathNotFound},
    {EMFILE, IoCode::TooManyOpenFiles},
    {ENFILE, IoCode::TooManyOpenFiles},
    {EACCES, IoCode::AccessDenied},
    {EPERM, IoCode::AccessDenied},
    {EISDIR, IoCode::AccessDenied},
    {EROFS, 19},  // write-protected medium
    {EAGAIN, IoCode::SharingViolation},
    {ETXTBSY, IoCode::SharingViolation},
    {ENOSPC, IoCode::SystemDiskFull},
    {EDQUOT, IoCode::SystemDiskFull},
    {EFBIG, IoCode::SystemDiskFull},
    {EPIPE, 109},  // the reader of a pipe went away
    {EIO, 1117},   // device input/output error
    {EINVAL, 87},  // the device refuses the operation
    {EBADF, 6},    // invalid handle
    {ENXIO, 21},   // device not ready
    {ENODEV, 21},
};

constexpr std::int32_t UnlistedErrnoBase = 1000;

}  // namespace

std::int32_t IoCodeForErrno(int error) {
  for (const ErrnoCode& entry : ErrnoCodes) {
    if (entry.error == error) return entry.code;
  }
  return UnlistedErrnoBase + error;
}

void RecordSystemFailure(int error) { RecordIoCode(IoCodeForErrno(error), error); }

std::string SystemErrorText(int error) { return std::strerror(error); }

std::int32_t IoCodeForMissingPath(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return IoCode::FileNotFound;
  const std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
  struct stat info {};
  if (::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return IoCode::FileNotFound;
  return IoCode::PathNotFound;
}

}  // namespace quorvel
