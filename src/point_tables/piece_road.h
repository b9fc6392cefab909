#pragma once

#include <cstddef>

#include "point_tables/piece_result.h"
#include "text_files/text_channel.h"

namespace quorvel {

// How the rows of a piece of a point file are read, looked up and written:
// the program's own point file, or a CSV or xyz file. Read runs on several
// threads at once.
class PieceRoad {
 public:
  virtual ~PieceRoad() = default;
  // The piece must begin where a row begins; final tells that the file's
  // data ends with it. scratch is the calling thread's own.
  virtual PieceResult Read(const char* data, std::size_t size, bool final,
                           TextChannel& scratch) const = 0;
  // Whether a character 26 ends the data wherever it stands, as in the
  // program's own point file; otherwise it is handed on with the rest, for
  // Read to judge.
  virtual bool DataEndsAtCtrlZ() const = 0;
};

}  // namespace quorvel
