/*
 * Turns quorvel-map's arguments into a picture file in steps, each ending the run with an exit
 * status when it fails. The arguments, the picture's name and its format are settled first, then
 * the extra lines are read, and only then are the toolkit started and the grid and points loaded.
 * One MapPictureCall carries what was asked, and its report goes on to the painter. A ProgramState
 * made for the run carries the grid and points to the painter and the writer.
 */
#include "batch/map_picture_run.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "batch/batch_arguments.h"
#include "batch/batch_form.h"
#include "batch/batch_run.h"
#include "batch/map_report_arguments.h"
#include "grid/interpolation_method.h"
#include "grid/interpolation_methods.h"
#include "map/coastline_file.h"
#include "map/overlay_file.h"
#include "map/picture_file.h"
#include "points/select_point_file.h"
#include "program/dispatch.h"

namespace quorvel {

namespace {

// The last %c catches anything after the height: "800x600" converts 3 items and passes, "800x600a"
// converts 4 and "800x" only 2, so both fail. Width and height may already be overwritten when the
// result is false, so the caller must not go on with them.
bool ParseSize(const std::string& text, int& width, int& height) {
  char x = 0;
  char rest = 0;
  return std::sscanf(text.c_str(), "%d%c%d%c", &width, &x, &height, &rest) == 3 &&
         (x == 'x' || x == 'X') && width >= 200 && height >= 150 && width <= 20000 &&
         height <= 20000;
}

// The lines the picture draws: the coastline file's with coast, and each
// overlay's; null for none. Raises LineFileError for a file that cannot be
// read, or for coast without a coastline file.
std::shared_ptr<const GeoLines> PictureLines(bool coast, const std::vector<std::string>& overlays) {
  if (!coast && overlays.empty()) return nullptr;
  // A list of this run's own: the installed coastlines are shared and const, so they are copied
  // into it, while each overlay's lines are moved, since nothing else holds them.
  auto lines = std::make_shared<GeoLines>();
  if (coast) {
    const std::shared_ptr<const GeoLines> coastlines = InstalledCoastlines();
    if (!coastlines) {
      throw LineFileError(std::string("--coast: no coastline file (") + CoastlineFileName +
                          ") beside the program or in its share/quorvel folder");
    }
    *lines = *coastlines;
  }
  for (const std::string& overlay : overlays) {
    GeoLines read = ReadOverlayFile(overlay);
    lines->insert(lines->end(), std::make_move_iterator(read.begin()),
                  std::make_move_iterator(read.end()));
  }
  return lines;
}

}  // namespace

const std::string& MapPictureUsage() {
  static const std::string usage = WithTables(
      "usage: quorvel-map GRID_FILE [POINT_FILE] OUT.png|OUT.svg|OUT.pdf [--size WxH]\n"
      "                   [--colours whole|view] [--names] [--method {methods}]\n"
      "                   [--region S N W E] [--title TEXT] [--caption TEXT] [--unit TEXT]\n"
      "                   [--palette {palettes}] [--contours STEP]\n"
      "                   [--coast|--no-coast] [--overlay FILE]... [--band N]\n"
      "       quorvel-map --help\n"
      "\n"
      "Draws the grid as the map window shows it: its values on a colour scale with a\n"
      "colour bar, no-data nodes grey, a graticule, and the point file's points\n"
      "(filled inside the grid, hollow outside it), into a picture of WxH pixels\n"
      "(800x600 unless given). The grid and point files are read as \"Select grid\"\n"
      "and \"Select point file\" read them; - reads standard input. The colours span\n"
      "the whole grid's values, or with --colours view the values the picture shows.\n"
      "With --names the points are named beside them, when there are at most 50.\n"
      "The values are looked up bilinearly, or with --method bicubic by Keys' cubic\n"
      "convolution, as quorvel-batch --method looks them up.\n"
      "With --coast the coastlines and the borders between countries (Natural\n"
      "Earth's, 1:50 million) are drawn over the colours; --no-coast, as without\n"
      "either, draws none. --overlay draws the lines of a GeoJSON file (its\n"
      "LineStrings, MultiLineStrings and the rings of its Polygons and\n"
      "MultiPolygons, in longitude and latitude), or where the build has GDAL,\n"
      "a Shapefile, a GeoPackage or another vector file GDAL opens; it may be\n"
      "given again.\n" +
      std::string(BandUsage) + "\n" + std::string(ReportOptionsUsage) +
      "\n\n"
      "Exit status: 0 the picture was written, 1 a file failed, 2 a wrong call.");
  // Built on the first call and kept. The 10 is the length of "{palettes}" with its braces; the
  // usage has to contain it, because otherwise find gives npos and replace throws
  // std::out_of_range.
  static const std::string withPalettes = [] {
    std::string text = usage;
    const std::size_t at = text.find("{palettes}");
    return text.replace(at, 10, PaletteNames("|", "|"));
  }();
  return withPalettes;
}

namespace {

// What quorvel-map's arguments ask for.
struct MapPictureCall {
  bool help = false;
  std::vector<std::string> names;  // the grid file, the point file, the picture
  MapReport report;
  bool coast = false;
  std::vector<std::string> overlays;
  InterpolationMethod method = InterpolationMethod::Bilinear;
  // Stays 0 when --band is not given.
  std::int32_t band = 0;
};

// A wrong call, told in its words before the usage (none: the usage alone).
struct MapWrongCall {
  std::string words;
};

// Reads the arguments; --help decides where it stands. Raises MapWrongCall.
MapPictureCall ParseMapPictureArguments(const std::vector<std::string>& args) {
  MapPictureCall call;
  MapReport& report = call.report;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      call.help = true;
      return call;
    }
    try {
      // The report options are tried before the command's own, so an option taken here never
      // reaches the branches below. A refusal becomes a wrong call and keeps its words.
      if (TakeReportOption(args, i, report)) continue;
    } catch (const CommandRefused& wrong) {
      throw MapWrongCall{wrong.what()};
    }
    if (arg == "--names") {
      report.names = true;
    } else if (arg == "--coast" || arg == "--no-coast") {
      // The last of the two options decides when both are given.
      call.coast = arg == "--coast";
    } else if (arg == "--overlay") {
      // The end of the arguments is tested first, so that args[i + 1] is only read when it exists.
      if (i + 1 == args.size() || args[i + 1].empty()) throw MapWrongCall{"--overlay needs a file"};
      call.overlays.push_back(args[++i]);
    } else if (arg == "--colours") {
      // A missing value is read as empty text, so one test refuses both it and a wrong word.
      const std::string span = i + 1 < args.size() ? args[++i] : "";
      if (span != "whole" && span != "view") throw MapWrongCall{"--colours needs whole or view"};
      report.colours = span == "view" ? ColourSpan::View : ColourSpan::WholeGrid;
    } else if (arg == "--method") {
      const std::optional<InterpolationMethod> named =
          MethodNamed(i + 1 < args.size() ? args[++i] : "");
      if (!named) throw MapWrongCall{"--method needs " + MethodNames(" or ")};
      call.method = *named;
    } else if (arg == "--band") {
      try {
        call.band = BandNumber(i + 1 < args.size() ? args[++i] : "");
      } catch (const std::invalid_argument& wrong) {
        throw MapWrongCall{wrong.what()};
      }
    } else if (arg == "--size") {
      // The index moves on only when a value follows.
      if (i + 1 == args.size() || !ParseSize(args[++i], report.width, report.height)) {
        throw MapWrongCall{"--size needs WxH, from 200x150 to 20000x20000"};
      }
    } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
      throw MapWrongCall{"unknown option " + arg};
    } else {
      // A lone "-" and an empty argument land here too; the check after the loop turns them down
      // only as the picture's name.
      call.names.push_back(arg);
    }
  }
  const std::vector<std::string>& names = call.names;
  // Two names are the grid and the picture, three have the point file between them, so the picture
  // is last either way. The count is tested before back(), which needs a vector that is not empty.
  if (names.size() < 2 || names.size() > 3 || names.back().empty() || names.back() == "-") {
    throw MapWrongCall{};
  }
  return call;
}

// Opens the grid (and reads the point file) as the window would, then
// paints the picture and writes it to output.
int DrawMapPicture(const MapPictureCall& call, const std::string& output, std::ostream& err,
                   const MapPainter& paint) {
  const std::vector<std::string>& names = call.names;
  const std::unique_ptr<ProgramState> state(new ProgramState());
  state->Grid.Method = call.method;
  // Without a point file the middle entry is empty; the point command, which would take it as its
  // dialog's answer, is then not run.
  const FileArgument files[3] = {
      {names[0], call.band}, {names.size() == 3 ? names[1] : std::string()}, {names.back()}};
  // A file that fails is told in one error line; the window's status texts,
  // which would tell it again, are not written.
  std::ostream statuses(nullptr);
  // The command ends with its picture: the grid file may be looked up in place.
  std::optional<LoadedGrid> grid = OpenGridFor(files[0], true, statuses, err, "quorvel-map");
  if (!grid) return BatchFailed;
  // The grid was opened apart from this state and moves in after the reset, which therefore cannot
  // clear it. Valid and FileName are set by hand because the "Select grid" handler is not run on
  // this state.
  ResetAtStartUp(*state);
  state->Grid.Loaded = std::move(*grid);
  state->Grid.Valid = true;
  state->Grid.FileName = files[0].ChannelName();
  if (names.size() == 3) {
    BatchForm form(*state, files, err, "quorvel-map");
    form.StartCommand(Command::SelectPointFile);
    const bool noError = Dispatch(SelectPointFile, *state, form);
    // An error that ended the command leaves through the next line; this one tells of a file
    // turned down without such an error.
    if (noError && !state->Points.Ok) form.ShowPointFileProblem();
    if (!noError || !state->Points.Ok) return BatchFailed;
  }
  // Holds the picture's bytes in the format the report asks for, so with an SVG or PDF they are
  // not a PNG in spite of the name.
  std::string png;
  try {
    png = paint(*state, call.report);
  } catch (const CommandRefused& refused) {
    err << "error: picture " << output << ": " << refused.what() << '\n';
    return BatchFailed;
  }
  try {
    // Reached only once the painter has given all the bytes, so a refused drawing returns before
    // the writing starts.
    WritePictureFile(*state, output, png);
  } catch (const CommandRefused& refused) {
    err << "error: " << refused.what() << '\n';  // it names the picture
    return BatchFailed;
  } catch (const Failure& failure) {
    // Unlike the refusal above, this failure is given the picture's name here.
    err << "error: " << FileFailureText("picture " + output, failure, "quorvel-map") << '\n';
    return BatchFailed;
  }
  return BatchWritten;
}

}  // namespace

int RunMapPicture(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  const std::function<void()>& startDrawing, const MapPainter& paint,
                  bool vectorPictures) {
  MapPictureCall call;
  try {
    call = ParseMapPictureArguments(args);
  } catch (const MapWrongCall& wrong) {
    if (!wrong.words.empty()) err << "error: " << wrong.words << '\n';
    err << MapPictureUsage() << '\n';
    return BatchWrongCall;
  }
  if (call.help) {
    out << MapPictureUsage() << '\n';
    return BatchWritten;
  }
  std::string output;
  try {
    // The later steps use the name given back here, not the argument as typed. A refusal counts as
    // a wrong call, status 2, not as a failed file.
    output = ReportPictureFileName(call.names.back(), call.report.format);
  } catch (const Failure& refused) {
    err << "error: " << refused.what() << '\n' << MapPictureUsage() << '\n';
    return BatchWrongCall;
  }
  // Tested before any overlay or grid is read, so a format this build cannot write ends the run
  // early.
  if (!vectorPictures && call.report.format != PictureFormat::Png) {
    err << "error: The picture " << output
        << " is not a PNG; this build writes pictures only as PNG (the Linux quorvel-map"
           " writes SVG and PDF)\n";
    return BatchWrongCall;
  }
  try {
    // Null when neither coastlines nor overlays are asked for. A line file that fails ends the run
    // here, before the toolkit is started.
    call.report.lines = PictureLines(call.coast, call.overlays);
  } catch (const LineFileError& refused) {
    err << "error: " << refused.what() << '\n';  // it names the file
    return BatchFailed;
  }
  // Has to come before paint, which relies on the toolkit being ready. It is called without a
  // test, so an empty function would throw std::bad_function_call.
  startDrawing();
  return DrawMapPicture(call, output, err, paint);
}

}  // namespace quorvel
