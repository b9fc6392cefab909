#pragma once

#include <string>

#include "number_text/text_channel.h"
#include "program/form_view.h"
#include "program/program_state.h"

namespace quorvel {

// The longest run of leading spaces, name and the space that ends it.
inline constexpr int MaxNameField = 255;

// "Select point file": lets the user choose a point file and reads it whole
// into the point table, one point a line, names right-justified to 10.
void Button2Click(ProgramState& state, FormView& form);

// Reads one name from the channel's position: leading spaces are skipped, the
// first space after the name ends it and is consumed, every other character
// (tab and line ends included) belongs to it. The name fails when that space
// is not among the first 255 characters read.
void ReadPointName(TextChannel& channel, std::string& name, bool& ok);

// The line statement after a name: latitude, longitude and value, each stored
// as a 32-bit float as soon as it is read, then the rest of the line; one
// check for them all.
void ReadPointNumbers(TextChannel& channel, float& lat, float& lon, float& value);

// A name as the result file shows it: right-justified to 10 characters with
// spaces in front; a longer name is not changed.
void RightJustifyName(std::string& name);

// Why a name that ReadPointName failed is not a name: longer than 254
// characters, an empty line after the last point, or the end of the file in
// the name.
std::string FailedNameProblem(const std::string& name);

}  // namespace quorvel
