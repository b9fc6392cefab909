#pragma once

#include <array>
#include <string>

#include "program/program_state.h"

namespace quorvel {

// An angle as degrees, minutes and seconds to 0.01": 46° 30' 20.00", with a
// minus sign in front of a negative one.
std::string DegreesMinutesSecondsText(double degrees);

// The status line for the point under the pointer: latitude and longitude in
// decimal degrees and D M S, each held together by no-break spaces, and the
// value there as the keyboard entry shows it ("outside the grid", "no data
// at point", or no value without a grid).
// Empty beyond a pole, where there is no point to tell.
std::string HoverText(const ProgramState& state, double lat, double lon);

// The texts of the six boxes in BoxRole order (latitude degrees,
// longitude degrees, latitude minutes, longitude minutes, latitude seconds,
// longitude seconds), that give the point to 0.01". A negative coordinate has
// its sign on all three of its boxes, as the boxes add their parts.
std::array<std::string, 6> KeyboardTexts(double lat, double lon);

}  // namespace quorvel
