#pragma once

#include <cstdint>
#include <string>

namespace quorvel {

// The input/output code for an operating-system failure (the system's own
// error number: errno on POSIX, the Windows error code on Windows). A
// missing file needs the path on POSIX: a missing folder is code 3, a
// missing file code 2.
std::int32_t IoCodeForErrno(int error);
std::int32_t IoCodeForMissingPath(const std::string& path);

// Records the code of an operating-system failure, with the system's error
// number for its own words.
void RecordSystemFailure(int error);

// The operating system's own words for its error number.
std::string SystemErrorText(int error);

}  // namespace quorvel
