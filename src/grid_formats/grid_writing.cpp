/*
 * Words the refusal of a single node, turning its row and column from 0 into the positions from 1
 * that a user counts.
 */
#include "grid_formats/grid_writing.h"

namespace quorvel {

std::string NodeNamed(std::int32_t r, std::int32_t c) {
  return "row " + std::to_string(r + 1) + " from the south, column " + std::to_string(c + 1) +
         " from the west";
}

void RefuseValueAsMark(float value, float mark, const char* format, const char* markText,
                       std::int32_t r, std::int32_t c) {
  // NaN equals no mark, so a node without data passes here.
  if (value != mark) return;
  throw GridWriteError(std::string("the node at ") + NodeNamed(r, c) + " has the value " +
                       markText + ", which " + format + " reads as no data");
}

}  // namespace quorvel
