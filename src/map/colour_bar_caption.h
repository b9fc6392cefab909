#pragma once

#include <optional>
#include <string>

#include "program/program_state.h"

namespace quorvel {

// What the colour bar says its colours show: a quantity and its unit,
// "geoid height (m)", or the quantity alone, "value".
//
// Geoid heights are told by what the loaded grid knows: a format whose values
// are geoid heights in metres (the format table's flag: GTX, ISG), or a grid
// of any other format whose file name says it is a geoid model ("geoid" or
// "egm" in it, as in egm96_15.tif or us_nga_egm08_25.tif), since a GeoTIFF or
// netCDF file of a geoid carries nothing else a reader could trust. Any other
// grid's values are just "value", with no unit.
//
// A quantity or a unit given by the user replaces the grid's; an empty unit
// leaves the unit out.
std::string ColourBarCaption(const ProgramState& state,
                             const std::optional<std::string>& quantity = std::nullopt,
                             const std::optional<std::string>& unit = std::nullopt);

}  // namespace quorvel
