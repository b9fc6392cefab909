#pragma once

#include <cstddef>

#include "batch/point_stream.h"
#include "grid/loaded_grid.h"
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

// The program's own point file, by the rules of "Select point file", with
// the result lines of "Output to file".
class PointFileRoad : public PieceRoad {
 public:
  PointFileRoad(const LoadedGrid& grid, InterpolationMethod method)
      : grid_(grid), method_(method) {}
  PieceResult Read(const char* data, std::size_t size, bool final,
                   TextChannel& scratch) const override {
    return ReadPiece(grid_, method_, data, size, final, scratch);
  }
  bool DataEndsAtCtrlZ() const override { return true; }

 private:
  const LoadedGrid& grid_;
  const InterpolationMethod method_;
};

}  // namespace quorvel
