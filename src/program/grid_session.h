#pragma once

#include <cstdint>
#include <string>

#include "grid/interpolation_method.h"
#include "grid/loaded_grid.h"

namespace quorvel {

// The grid the lookups use, as "Select grid" leaves it.
struct GridSession {
  // The grid opened last; lookups use it only while Valid.
  LoadedGrid Loaded;
  bool Valid = false;
  std::string FileName;
  // Why the latest grid file chosen is not a valid grid, where its status
  // alone tells it (a text grid's header that broke its rules); or empty.
  std::string Problem;
  // A GTX grid file is looked up where it lies, mapped into memory, instead
  // of being read: for commands that end with their run. A window keeps its
  // grid for as long as it is open, while the file may be rewritten under
  // it, so it reads the values into memory of its own.
  bool LookUpInPlace = false;
  // The band to read of a grid file that holds several (the commands'
  // --band), from 1; 0 for none.
  std::int32_t Band = 0;
  // How every lookup interpolates between the nodes: the window's "Method"
  // choice, the commands' --method. Bilinear from start-up on.
  InterpolationMethod Method = InterpolationMethod::Bilinear;
  // Counts the grid files chosen: a view of them knows when to look again.
  std::uint32_t Loads = 0;
};

}  // namespace quorvel
