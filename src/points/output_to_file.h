#pragma once

#include <string>
#include <string_view>

#include "program/form_view.h"
#include "program/program_state.h"

namespace quorvel {

// "Output to file": lets the user name a result file and, while a grid is
// loaded and the point table is usable, writes one fixed-width line for every
// point inside the grid.
void OutputToFile(ProgramState& state, FormView& form);

// Refuses (CommandRefused) a result file named like the grid file or the
// point file of the state, however it is spelt: writing it would replace that
// input.
void RefuseAnInputAsResult(const ProgramState& state);
// The same for any file the program writes; what: "result file", "picture".
void RefuseAnInputAsOutput(const ProgramState& state, const std::string& output, const char* what);

// True when a lookup gets a line in the result file: a value above the
// result file's outside limit of -9.0e8.
bool GetsAResultLine(const GridValue& lookup);

// Appends the bytes of a point's result line, CR LF included, as "Output to
// file" writes them; the name as RightJustifyName left it.
void AppendResultLine(std::string& out, std::string_view name, float lat, float lon, float value,
                      float interpolated);

}  // namespace quorvel
