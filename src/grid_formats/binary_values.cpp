/*
 * Words two refusals of binary grid values, both thrown as GridFormatError.
 */
#include "grid_formats/binary_values.h"

namespace quorvel {

void RefuseInfiniteValue(std::size_t node) {
  throw GridFormatError("the value of node " + std::to_string(node + 1) + " is infinite");
}

void RefuseBytesAfterValues(std::uint64_t after, std::uint64_t count, const char* what) {
  // With nothing left over it simply returns, so a reader can call it unconditionally.
  if (after > 0) {
    throw GridFormatError("the file has " + std::to_string(after) + " bytes after its " +
                          std::to_string(count) + " " + what);
  }
}

}  // namespace quorvel
