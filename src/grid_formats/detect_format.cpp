#include "grid_formats/detect_format.h"

#include <cstring>

#include "grid_formats/gtx_reader.h"

namespace quorvel {

namespace {

bool StartsWithANumber(std::string_view start) {
  constexpr unsigned char Blank = 32;
  constexpr unsigned char EndOfData = 26;
  for (const char c : start) {
    const auto u = static_cast<unsigned char>(c);
    if (u == EndOfData) return true;  // the text format's end of the data
    if (u <= Blank) continue;
    return std::strchr("+-.0123456789eE", c) != nullptr;
  }
  return true;  // an empty file, or blanks alone
}

bool IsTiff(std::string_view start) {
  return start.starts_with(std::string_view("II*\0", 4)) ||
         start.starts_with(std::string_view("MM\0*", 4)) ||
         start.starts_with(std::string_view("II+\0", 4)) ||
         start.starts_with(std::string_view("MM\0+", 4));
}

// ISG files open with free text, then a line that starts "begin_of_head".
bool IsIsg(std::string_view start) {
  std::size_t at = start.find("begin_of_head");
  while (at != std::string_view::npos) {
    if (at == 0 || start[at - 1] == '\n' || start[at - 1] == '\r') return true;
    at = start.find("begin_of_head", at + 1);
  }
  return false;
}

}  // namespace

GridFormat DetectGridFormat(std::string_view start) {
  if (StartsWithANumber(start)) return GridFormat::Text;
  if (IsTiff(start)) return GridFormat::GeoTiff;
  if (IsIsg(start)) return GridFormat::Isg;
  if (LooksLikeGtx(start)) return GridFormat::Gtx;
  return GridFormat::Text;
}

}  // namespace quorvel
