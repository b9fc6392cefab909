#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "grid_formats/grid_header.h"
#include "number_text/failure.h"

namespace quorvel {

// A grid as a writer takes it: where its nodes lie, which the writers turn
// into their own headers, and their values a row at a time.
struct GridToWrite : NodePlacement {
  // The values are geoid heights in metres (a GTX or ISG source).
  bool geoidHeights = false;
  // What the grid is called in a header that names it (ISG's model name).
  std::string name;
  // Fills values with the columns values of row r, rows counted from 0 at
  // the south, each row from the west; NaN is a node with no data.
  std::function<void(std::int32_t r, float* values)> row;
};

// Where a writer's bytes go, in order.
class GridByteSink {
 public:
  virtual ~GridByteSink() = default;
  virtual void Write(std::string_view bytes) = 0;
};

// A grid that a format cannot hold as it is, in words for the user: "the text
// format holds no nodes without data, and this grid has 3".
class GridWriteError : public Failure {
 public:
  explicit GridWriteError(const std::string& what) : Failure(FailureType::Refused, what) {}
};

// "row 3 from the south, column 7 from the west", for a refusal that names a
// node.
std::string NodeNamed(std::int32_t r, std::int32_t c);

// Refuses (GridWriteError) a node whose value a format would read back as no
// data: a value equal to its mark for it. format: "GTX"; mark as the format
// writes it.
void RefuseValueAsMark(float value, float mark, const char* format, const char* markText,
                       std::int32_t r, std::int32_t c);

}  // namespace quorvel
