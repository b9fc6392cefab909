/*
 * Decodes the installed coastline file into GeoLines and shares one copy across the process.
 * InstalledCoastlines takes the path from CoastlineFilePath, has the bytes loaded and hands them
 * to DecodeCoastlines. The decoder walks them with a single offset, checks each length before
 * reading what it covers, and throws at the first fault, so a caller gets all the lines or none.
 */
#include "map/coastline_file.h"

#include <cstdint>
#include <mutex>

#include "map/line_file_bytes.h"
#include "os/executable_path.h"
#include "os/file_system.h"

namespace quorvel {

namespace {

constexpr std::uint32_t Version = 1;
constexpr std::size_t LineHead = 8, PointSize = 8;

// Builds the word from its highest byte down, whatever the machine's own byte order: 01 02 00 00
// gives 513. The caller must have checked that four bytes are there.
std::uint32_t Word(std::string_view bytes, std::size_t at) {
  std::uint32_t word = 0;
  for (int i = 3; i >= 0; --i) word = word << 8 | static_cast<unsigned char>(bytes[at + i]);
  return word;
}

// The cast brings back the sign: the word FFFFFFFF is -1, so -0.000001 degrees.
double Degrees(std::uint32_t word) { return static_cast<std::int32_t>(word) / 1e6; }

bool Exists(const std::string& path) {
  int error = 0;
  const int handle = file_system::OpenForReading(path, error);
  if (handle < 0) return false;
  file_system::Close(handle);
  return true;
}

// For a file directly under the root this is empty, and appending "/" and a name still gives a
// path from the root.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

}  // namespace

GeoLines DecodeCoastlines(std::string_view bytes, const std::string& name) {
  const auto refuse = [&](const std::string& why) {
    return LineFileError("coastline file " + name + ": " + why);
  };
  if (bytes.size() < 12 || bytes.substr(0, 4) != "QVLN") throw refuse("not a coastline file");
  if (Word(bytes, 4) != Version) {
    throw refuse("version " + std::to_string(Word(bytes, 4)) + ", this program reads version " +
                 std::to_string(Version));
  }
  const std::uint32_t count = Word(bytes, 8);
  // Every line takes at least its head and two points: a count the file
  // cannot hold is refused before anything is set aside for it.
  if (count > (bytes.size() - 12) / (LineHead + 2 * PointSize)) {
    // One line needs at least 8 + 2 * 8 = 24 bytes, so a file of 60 bytes can hold no more than
    // (60 - 12) / 24 = 2.
    throw refuse("it tells of " + std::to_string(count) + " lines but is too short for them");
  }
  GeoLines lines;
  lines.reserve(count);
  std::size_t at = 12;
  std::vector<LonLat> points;
  for (std::uint32_t line = 0; line < count; ++line) {
    const std::string which = "line " + std::to_string(line + 1);
    if (bytes.size() - at < LineHead) throw refuse(which + " is cut short");
    const std::uint32_t kind = Word(bytes, at);
    const std::uint32_t size = Word(bytes, at + 4);
    at += LineHead;
    if (kind > 1) throw refuse(which + " is of kind " + std::to_string(kind) + ", not 0 or 1");
    if (size < 2) throw refuse(which + " has fewer than 2 points");
    // Dividing the bytes left, instead of multiplying size by 8, cannot overflow however large a
    // size the file states.
    if ((bytes.size() - at) / PointSize < size) throw refuse(which + " is cut short");
    points.clear();
    for (std::uint32_t i = 0; i < size; ++i, at += PointSize) {
      const double lon = Degrees(Word(bytes, at)), lat = Degrees(Word(bytes, at + 4));
      if (lon < -180 || lon > 180 || lat < -90 || lat > 90) {
        throw refuse(which + " has a point outside the globe");
      }
      points.push_back({lon, lat});
    }
    AddGeoLine(lines, kind == 0 ? LineKind::Coast : LineKind::Border, points);
  }
  if (at != bytes.size()) throw refuse("it runs on after its last line");
  return lines;
}

std::string CoastlineFilePath() {
  const std::string folder = FolderOf(ExecutablePath());
  for (const std::string& path :
       {folder + "/" + CoastlineFileName, folder + "/../share/quorvel/" + CoastlineFileName}) {
    if (Exists(path)) return path;
  }
  return {};
}

std::shared_ptr<const GeoLines> InstalledCoastlines() {
  // Read once: every map of the process shares the lines.
  static std::mutex reading;
  static std::shared_ptr<const GeoLines> read;
  static bool looked = false;
  const std::lock_guard<std::mutex> lock(reading);
  if (looked) return read;
  const std::string path = CoastlineFilePath();
  if (!path.empty()) {
    read = std::make_shared<const GeoLines>(
        DecodeCoastlines(LineFileBytes(path, "coastline file"), path));
  }
  // Set only once the read has succeeded: a missing file is remembered as null, while a file that
  // threw is tried again at the next call.
  looked = true;
  return read;
}

}  // namespace quorvel
