/*
 * Reads a whole file into a string through one handle; once the file is open, a failure is kept as
 * text in why, so that the handle is closed before the refusal is thrown.
 */
#include "map/line_file_bytes.h"

#include "map/geo_lines.h"
#include "os/file_system.h"
#include "text_files/os_error_codes.h"

namespace quorvel {

namespace {

constexpr unsigned long long Largest = 1ull << 30;

}  // namespace

std::string LineFileBytes(const std::string& path, const std::string& what) {
  namespace fs = file_system;
  const auto refuse = [&](const std::string& why) {
    return LineFileError(what + " " + path + ": " + why);
  };
  int error = 0;
  const int handle = fs::OpenForReading(path, error);
  if (handle < 0) throw refuse(SystemErrorText(error));
  std::string bytes;
  fs::FileKind kind;
  bool read = fs::Inspect(handle, kind, error);
  std::string why = read ? "" : SystemErrorText(error);
  if (read && kind.directory) why = "it is a folder";
  if (read && kind.regular && kind.size > Largest) why = "it is larger than 1 GiB";
  char buffer[1 << 16];
  while (why.empty()) {
    const long got = fs::Read(handle, buffer, sizeof buffer, error);
    if (got < 0) why = SystemErrorText(error);
    // Zero ends the loop with why still empty, so the bytes gathered count as the whole file.
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
    // Catches what the size check above cannot: a file that is not regular, or one that grows
    // while it is read.
    if (bytes.size() > Largest) why = "it is larger than 1 GiB";
  }
  fs::Close(handle);
  if (!why.empty()) throw refuse(why);
  return bytes;
}

}  // namespace quorvel
