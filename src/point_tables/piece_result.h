#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quorvel {

// What one piece of a point file gave: the result lines of its points and how
// its reading ended.
struct PieceResult {
  enum class End {
    Complete,  // every point of the piece was read whole
    RanOver,   // the point starting at runOverAt needs bytes after the piece
    Failed     // the point numbered failedPoint is a bad line: failure says why
  };
  std::string lines;
  std::int64_t points = 0;  // points read whole, a failed one not included
  std::int64_t written = 0;
  std::int64_t outside = 0;
  std::int64_t noData = 0;   // inside, next to a node with no data
  std::int64_t skipped = 0;  // a CSV or xyz row with an empty coordinate or height
  End end = End::Complete;
  std::size_t runOverAt = 0;
  std::int64_t failedPoint = 0;  // from 1 within the piece
  std::string failure;
  // The file's lines the rows read whole took, and the line of a failed row
  // from 1 within the piece: what an error names. A point of the program's
  // point file counts as one line.
  std::int64_t lineCount = 0;
  std::int64_t failedLine = 0;
  // The piece was handed back without its rows read (a row that began
  // before it was still being gathered): the caller reads them.
  bool unread = false;
};

}  // namespace quorvel
