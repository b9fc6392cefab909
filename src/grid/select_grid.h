#pragma once

#include "program/form_view.h"
#include "program/program_state.h"

namespace quorvel {

// "Select grid": closes a point or result file that an error left open, lets
// the user choose a grid file, tests and shows its header, and loads it.
void Button1Click(ProgramState& state, FormView& form);

// The grid file's values, read on from just after its header, which the
// first pass read and found valid: the grid's size from that header, then
// every value into the store.
void LoadGridBody(ProgramState& state);

// Interpolate over the loaded grid, with its bounds rounded from their
// doubles to 32-bit floats as every caller passes them.
float InterpolateInLoadedGrid(const ProgramState& state, float lat, float lon);

// Asks the processor to fetch the store's nodes around a point ahead of a
// lookup there. Only a hint: it changes no value and raises nothing.
class NodePrefetcher {
 public:
  // For the grid loaded in state, which must stay loaded.
  explicit NodePrefetcher(const ProgramState& state);
  void Prefetch(float lat, float lon) const;

 private:
  const float* values_;
  float fi1_, la1_, rowsPerDegree_, columnsPerDegree_;
  std::int32_t rows_, columns_;
};

}  // namespace quorvel
