/*
 * Finds where a text's data stops at a Ctrl-Z, and counts line ends, both by plain scans that keep
 * no state between calls.
 */
#include "point_formats/data_end.h"

namespace quorvel {

namespace {

constexpr char CtrlZ = 26;

}  // namespace

const char* const MisplacedCtrlZ =
    "a Ctrl-Z (character 26) with data after it: one may only end the file, with nothing but "
    "line ends after it";

DataEnd FindDataEnd(std::string_view bytes, bool final) {
  const std::size_t at = bytes.find(CtrlZ);
  if (at == std::string_view::npos) return {DataEnd::Kind::None, bytes.size()};
  // The set holds Ctrl-Z itself, so several at the end, with line ends between them, still count
  // as one ending.
  const bool dataAfter =
      bytes.find_first_not_of(std::string_view("\r\n\x1a"), at) != std::string_view::npos;
  if (dataAfter) return {DataEnd::Kind::Misplaced, at};
  return {final ? DataEnd::Kind::Ends : DataEnd::Kind::Undecided, at};
}

std::size_t LineEndsIn(std::string_view bytes) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // A CR as the last byte counts, so bytes cut inside a CR LF would have it counted in both
    // parts.
    if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))) {
      ++count;
    }
  }
  return count;
}

}  // namespace quorvel
