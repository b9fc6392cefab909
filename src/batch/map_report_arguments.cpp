/*
 * Turns one report option of a command line, with the values after it, into fields of a MapReport.
 * Each call handles the option at the caller's index and leaves the index on the last value taken,
 * so the caller's own step reaches the next argument. A missing or malformed value is thrown as
 * CommandRefused before the field is assigned or the index moved.
 */
#include "batch/map_report_arguments.h"

#include <charconv>
#include <cmath>

#include "program/dispatch.h"

namespace quorvel {

// Written by hand, apart from the parsing: a new option or palette has to be added here too.
const char* const ReportOptionsUsage =
    "With --region S N W E the picture shows that box of the grid and nothing\n"
    "beyond it, even a band round the globe (south, north, west, east in degrees;\n"
    "a box whose east is west of its west runs across the 180th meridian), its\n"
    "colours over the values it shows unless --colours whole.\n"
    "--title TEXT is written above the map instead of the grid file's name (an\n"
    "empty TEXT: no title). The colour bar says \"geoid height (m)\" for a geoid (a\n"
    "GTX, ISG, NGS .bin or geoid PGM grid, or one whose file name holds \"geoid\" or\n"
    "\"egm\"), else \"value\"; --caption TEXT and --unit TEXT replace its words and\n"
    "its unit. --palette names the colours: viridis (unless given), balance (blue,\n"
    "white and red, white at zero and the colours' span made symmetric about zero\n"
    "when the values straddle it) or grey. --contours STEP draws lines of equal\n"
    "value every STEP, with their values written along them. A picture whose file\n"
    "name ends in .svg or .pdf is drawn as vector lines and text, the shading as\n"
    "an image in it (not by quorvel-map.exe, the Windows build, which writes PNG\n"
    "only). Text, lines and marks grow with a picture larger than 600 pixels on\n"
    "its shorter side.";

namespace {

// A number of the whole text, or nothing.
bool NumberOf(const std::string& text, double& value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // "12x" stops short of the end and is refused; "inf" and "nan" parse without error, so only
  // isfinite keeps them out.
  return error == std::errc() && stop == end && std::isfinite(value);
}

}  // namespace

bool TakeReportOption(const std::vector<std::string>& args, std::size_t& i, MapReport& report) {
  const std::string& option = args[i];
  // The value after the option, or the words of the wrong call without it.
  auto value = [&](std::size_t k, const char* needs) -> const std::string& {
    // With i at 3 and five arguments, k of 1 gives args[4] and k of 2 throws. A value may begin
    // with a dash, as negative degrees do.
    if (i + k >= args.size()) throw CommandRefused(option + " needs " + needs);
    return args[i + k];
  };
  if (option == "--region") {
    double edges[4];
    for (std::size_t k = 0; k < 4; ++k) {
      if (!NumberOf(value(k + 1, "S N W E, four numbers of degrees"), edges[k])) {
        // This argument exists, since value has already thrown for a missing one.
        throw CommandRefused("--region needs S N W E, four numbers of degrees, not " +
                             args[i + k + 1]);
      }
    }
    report.region = RegionBox(edges[0], edges[1], edges[2], edges[3]);
    // From an option at 2 this goes to 6, where E stands.
    i += 4;
  } else if (option == "--title") {
    report.title = value(1, "a text (empty for none)");
    ++i;
  } else if (option == "--caption") {
    report.caption = value(1, "a text");
    ++i;
  } else if (option == "--unit") {
    report.unit = value(1, "a text (empty for none)");
    ++i;
  } else if (option == "--palette") {
    // One list of names words both refusals, for a missing name and an unknown one.
    const std::string needs = PaletteNames(", ", " or ");
    const std::optional<Palette> palette = PaletteNamed(value(1, needs.c_str()));
    if (!palette) throw CommandRefused("--palette needs " + needs);
    report.palette = *palette;
    ++i;
  } else if (option == "--contours") {
    double step = 0;
    // "0" and "-5" are numbers but no usable step, hence the second test.
    if (!NumberOf(value(1, "a step above 0"), step) || !(step > 0)) {
      throw CommandRefused("--contours needs a step above 0, not " + args[i + 1]);
    }
    report.contourStep = step;
    ++i;
  } else {
    return false;
  }
  return true;
}

}  // namespace quorvel
