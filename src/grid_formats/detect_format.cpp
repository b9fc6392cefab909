#include "grid_formats/detect_format.h"

#include <algorithm>
#include <cstring>

#include "grid_formats/gtx_reader.h"
#include "number_text/parse_number.h"

namespace quorvel {

namespace {

// The first token, after any characters of code 32 or below, begins as a
// number does: with a digit, a sign or a point, or it is a number that starts
// with its exponent ("e5"). A word such as "EGM2008" does not.
bool StartsWithANumber(std::string_view start) {
  constexpr unsigned char Blank = 32;
  constexpr char EndOfData = 26;
  std::size_t at = 0;
  while (at < start.size() && static_cast<unsigned char>(start[at]) <= Blank &&
         start[at] != EndOfData) {
    ++at;
  }
  if (at == start.size() || start[at] == EndOfData) return true;  // no token at all
  if (std::strchr("+-.0123456789", start[at]) != nullptr) return true;
  if (start[at] != 'e' && start[at] != 'E') return false;
  std::size_t end = at + 1;
  while (end < start.size() && static_cast<unsigned char>(start[end]) > Blank) ++end;
  const std::string_view token = start.substr(at, end - at);
  return ParseNumber(token).errorPos == 0;
}

bool IsTiff(std::string_view start) {
  return start.starts_with(std::string_view("II*\0", 4)) ||
         start.starts_with(std::string_view("MM\0*", 4)) ||
         start.starts_with(std::string_view("II+\0", 4)) ||
         start.starts_with(std::string_view("MM\0+", 4));
}

// ISG files open with free text (which may start with anything, a number
// too), then a line that starts "begin_of_head", perhaps indented; the file
// may open with a byte-order mark.
bool IsIsg(std::string_view start) {
  if (start.starts_with(Utf8ByteOrderMark)) start.remove_prefix(Utf8ByteOrderMark.size());
  std::size_t at = 0;
  while (at < start.size()) {
    const std::size_t end = std::min(start.find_first_of("\r\n", at), start.size());
    std::string_view line = start.substr(at, end - at);
    line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
    if (line.starts_with("begin_of_head")) return true;
    at = end + 1;
  }
  return false;
}

}  // namespace

GridFormat DetectGridFormat(std::string_view start) {
  if (IsTiff(start)) return GridFormat::GeoTiff;
  if (IsIsg(start)) return GridFormat::Isg;
  if (StartsWithANumber(start)) return GridFormat::Text;
  if (LooksLikeGtx(start)) return GridFormat::Gtx;
  return GridFormat::Unknown;
}

}  // namespace quorvel
