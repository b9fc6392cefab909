/*
 * Quantity and unit are chosen separately, the user's word first and the grid's second, so a
 * quantity given alone over a geoid grid still gets "(m)" after it.
 */
#include "map/colour_bar_caption.h"

#include "grid_formats/grid_format_table.h"

namespace quorvel {

namespace {

bool NamedAsGeoid(const std::string& fileName) {
  // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
  // name.
  std::string base = fileName.substr(fileName.find_last_of("/\\") + 1);
  for (char& c : base) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return base.find("geoid") != std::string::npos || base.find("egm") != std::string::npos;
}

}  // namespace

std::string ColourBarCaption(const ProgramState& state, const std::optional<std::string>& quantity,
                             const std::optional<std::string>& unit) {
  const bool geoid =
      state.Grid.Valid && (GridFormatRowOf(state.Grid.Loaded.Format()).geoidHeights ||
                           NamedAsGeoid(state.Grid.FileName));
  const std::string said = quantity.value_or(geoid ? "geoid height" : "value");
  const std::string in = unit.value_or(geoid ? "m" : "");
  return in.empty() ? said : said + " (" + in + ")";
}

}  // namespace quorvel
