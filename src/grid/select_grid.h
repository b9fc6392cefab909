#pragma once

#include "program/form_view.h"
#include "program/program_state.h"

namespace quorvel {

// "Select grid": closes a point or result file that an error left open, lets
// the user choose a grid file, tests and shows its header, and loads it.
void Button1Click(ProgramState& state, FormView& form);

// The second pass over the grid file: the grid's size from the header of the
// first pass, then every value into the store. A grid file that the first
// pass left open (one that cannot be read twice) is read on from where it
// stands; any other is opened again and its header read again.
void LoadGridBody(ProgramState& state);

// Interpolate over the loaded grid, with its bounds rounded from their
// doubles to 32-bit floats as every caller passes them.
float InterpolateInLoadedGrid(const ProgramState& state, float lat, float lon);

// Asks the processor to fetch the store's nodes around (lat, lon) ahead of a
// lookup there. Only a hint: it changes no value and raises nothing.
void PrefetchNodes(const ProgramState& state, float lat, float lon);

}  // namespace quorvel
