#pragma once

#include <string>

#include "program/form_view.h"
#include "program/program_state.h"
#include "text_files/text_channel.h"

namespace quorvel {

// The longest run of leading spaces, name and the space that ends it.
inline constexpr int MaxNameField = 255;

// "Select point file": lets the user choose a point file and reads it whole
// into the point table, one point a line, names right-justified to 10.
void SelectPointFile(ProgramState& state, FormView& form);

// Reads one name from the channel's position: leading spaces are skipped, the
// first space after the name ends it and is consumed, every other character
// (tab and line ends included) belongs to it. The name fails when that space
// is not among the first 255 characters read.
void ReadPointName(TextChannel& channel, std::string& name, bool& ok);

// The line statement after a name: latitude, longitude and value, each stored
// as a 32-bit float as soon as it is read, then the rest of the line; one
// check for them all.
void ReadPointNumbers(TextChannel& channel, float& lat, float& lon, float& value);

// Reads an ordinary point line whole, straight from the channel's block:
// leading spaces, a name of characters above the space, one space, three
// plain decimal numbers (a sign and up to 19 digits with a point among them)
// separated by blanks or other control characters than CR, LF and 26, then
// anything up to and with the line end (CR LF, CR or LF). Gives what
// ReadPointName and ReadPointNumbers would give for it. For any other line,
// or one that does not end within the block, gives false and consumes
// nothing.
bool ReadOrdinaryPointLine(TextChannel& channel, std::string& name, float& lat, float& lon,
                           float& value);

// A name as the result file shows it: right-justified to 10 characters with
// spaces in front; a longer name is not changed.
void RightJustifyName(std::string& name);

// Why a name that ReadPointName failed is not a name: longer than 254
// characters, an empty line after the last point, or the end of the file in
// the name.
std::string FailedNameProblem(const std::string& name);

}  // namespace quorvel
