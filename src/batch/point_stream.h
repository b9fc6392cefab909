#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "grid/loaded_grid.h"
#include "point_tables/piece_result.h"
#include "point_tables/piece_road.h"
#include "text_files/text_channel.h"

namespace quorvel {

// Reads the points of a piece of a point file, by the rules of "Select point
// file", and gives the result line of every point inside the loaded grid, by
// the rules of "Output to file", by the method given. The piece must begin where a point begins;
// final tells that the file's data ends with it (otherwise a point that runs
// into its end is left to be read again with the bytes that follow). channel
// is scratch space, reused between calls.
PieceResult ReadPiece(const LoadedGrid& grid, InterpolationMethod method, const char* data,
                      std::size_t size, bool final, TextChannel& channel);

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
