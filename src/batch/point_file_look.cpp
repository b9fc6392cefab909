#include "batch/point_file_look.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "os/file_system.h"

namespace quorvel {

std::optional<TableLook> LookAtPointFile(const FileArgument& file) {
  const std::string name = file.ChannelName();
  // A named pipe is not even opened: its writer would see a reader come and
  // go before the points' reading.
  std::error_code notRegular;
  if (name.empty() || !std::filesystem::is_regular_file(name, notRegular)) return std::nullopt;
  // What fails here (the file gone, or not to be read) fails the points'
  // reading next, which tells it with the file's name.
  int error = 0;
  const int handle = file_system::OpenForReading(name, error);
  if (handle < 0) return std::nullopt;
  file_system::FileKind kind;
  std::string bytes;
  if (file_system::Inspect(handle, kind, error) && kind.regular) {
    // Enough for a header line or a few rows; a point's line is shorter.
    bytes.resize(4096);
    const long n = file_system::Read(handle, bytes.data(), bytes.size(), error);
    bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  }
  file_system::Close(handle);
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
  return LookForTable(bytes);
}

std::string TableLookHint(const std::optional<TableLook>& look) {
  return look ? "; " + look->why + ": quorvel-batch " + look->options + " reads it" : "";
}

std::string TableLookWarning(const TableLook& look, const FileArgument& file) {
  return "warning: point file " + file.Shown() + ": " + look.why +
         ", read here as points (name lat lon value); quorvel-batch " + look.options + " reads it";
}

}  // namespace quorvel
