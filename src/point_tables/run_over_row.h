#pragma once

#include <cstddef>
#include <string>

#include "point_tables/piece_result.h"

namespace quorvel {

// A row that ran over the end of its piece, with every byte after its
// start: gathered across the pieces after it and read again once they have
// doubled it, or the data ends, so that a row of any length (a quoted field,
// a stray quote) is read in time in proportion to it. The stream road and
// the web service's bodies read their pieces through it alike.
class RunOverRow {
 public:
  bool Gathering() const { return !bytes_.empty(); }

  // Adds the next piece's bytes: the row's bytes when they are to be read
  // again now, else nullptr (more is gathered first).
  const std::string* Add(const std::string& piece, bool final) {
    bytes_ += piece;
    return final || bytes_.size() >= 2 * triedAt_ ? &bytes_ : nullptr;
  }

  // After bytes were read (a piece's, or those Add gave): keeps the row that
  // ran over their end, in place when they were its own.
  void Keep(const PieceResult& result, const std::string& read) {
    if (result.end != PieceResult::End::RanOver) {
      bytes_.clear();
    } else if (&read == &bytes_) {
      bytes_.erase(0, result.runOverAt);
    } else {
      bytes_.assign(read, result.runOverAt);
    }
    triedAt_ = bytes_.size();
  }

 private:
  std::string bytes_;
  std::size_t triedAt_ = 0;  // the row's size when it was last read
};

}  // namespace quorvel
