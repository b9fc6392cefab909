/*
 * Turns the batch command's arguments into a BatchCall and holds its usage and version texts. One
 * pass over the arguments sorts them into file names, settings kept here and table options handed
 * to a TableOptionsReader; only after the pass are the names checked against the form asked for
 * and the road chosen. A wrong call comes back as data: its text stands in the call's wrong field,
 * whether set directly or carried there from an exception. Some calls with an unfitting number of
 * names return with no text and the road as it was by default.
 */
#include "batch/batch_arguments.h"

#include <charconv>
#include <cstring>
#include <optional>
#include <set>
#include <stdexcept>

#include "grid/interpolation_methods.h"
#include "grid_formats/grid_format_table.h"
#include "point_tables/table_options.h"

namespace quorvel {

namespace {

// In the order of BatchCall's files, since WrongCall uses one index for both; index 2 is the only
// output.
const char* const ArgumentNames[] = {"GRID_FILE", "POINT_FILE", "RESULT_FILE"};

// Why the arguments are a wrong call, or an empty text.
std::string WrongCall(const FileArgument (&files)[3]) {
  // Empty names are looked for first, so the later checks work on names that have text. The first
  // fault found is the one reported.
  for (int i = 0; i < 3; ++i) {
    if (files[i].given.empty()) {
      return std::string(ArgumentNames[i]) + " is empty; name a file, or - for standard " +
             (i == 2 ? "output" : "input");
    }
  }
  // Standard input can be read only once, so it cannot serve both files. This also catches a grid
  // given as - with the point file left out, because the missing name has been filled in as - by
  // then.
  if (files[0].given == "-" && files[1].given == "-") {
    return "GRID_FILE and POINT_FILE cannot both be - (standard input)";
  }
  const std::string& result = files[2].given;
  // Both separators are refused on every platform, so a name ending in a backslash is wrong on
  // Linux too.
  if (result.ends_with('/') || result.ends_with('\\')) {
    return "RESULT_FILE " + result + " ends in a folder separator; name a file";
  }
  return "";
}

}  // namespace

// Fills the marks in a text with the names from the method and format tables, so the usage follows
// those tables. A mark may occur several times, and text without marks comes back unchanged.
std::string WithTables(std::string text) {
  const struct {
    const char* mark;
    std::string names;
  } marks[] = {{"{methods}", MethodNames("|")}, {"{formats}", GridFormatNames()}};
  for (const auto& mark : marks) {
    // The search goes on behind the inserted names, not at their start, so a name that held the
    // mark itself could not make the loop endless.
    for (std::size_t at = text.find(mark.mark); at != std::string::npos;
         at = text.find(mark.mark, at + mark.names.size())) {
      text.replace(at, std::strlen(mark.mark), mark.names);
    }
  }
  return text;
}

const std::string& BatchUsage() {
  // Built on the first call and kept, so the reference returned stays valid for later callers.
  static const std::string usage = WithTables(
      "usage: quorvel-batch [--method {methods}] GRID_FILE POINT_FILE RESULT_FILE\n"
      "       quorvel-batch --stream [--quiet] [--method {methods}]\n"
      "                     GRID_FILE [POINT_FILE [RESULT_FILE]]\n"
      "       quorvel-batch --in csv|xyz [--out csv|xyz] [TABLE OPTIONS]\n"
      "                     [--method {methods}] GRID_FILE [POINT_FILE [RESULT_FILE]]\n"
      "       quorvel-batch --info GRID_FILE\n"
      "       (each form takes --band N for a grid file of several bands)\n"
      "       quorvel-batch --help | --version\n"
      "\n"
      "GRID_FILE is a grid file whose format is told by its content:\n"
      "  {formats}.\n"
      "Points next to a node with no data get no line and count as outside; --info\n"
      "prints the grid's format, bounds, steps, size, no-data count, minimum and\n"
      "maximum.\n" +
      std::string(BandUsage) +
      "\n"
      "Loads the grid and writes, for every point of the point file inside the grid,\n"
      "one line to the result file. The first form reads the point file whole into\n"
      "a table of at most 100000 points, as the window does. --stream reads any\n"
      "number of points and writes their lines as it goes, on every core; POINT_FILE\n"
      "and RESULT_FILE default to -. Both give the same bytes.\n"
      "\n"
      "--method bicubic interpolates by Keys' cubic convolution over the 4 x 4 nodes\n"
      "around each point, as GMT grdtrack -nc does, instead of bilinearly between\n"
      "the 2 x 2 around it (the default): more accurate on a smooth field, such as a\n"
      "geoid, and still exact at the nodes. A no-data node is left out; the point\n"
      "gets no line when the nodes left weigh less than half.\n"
      "\n"
      "CSV and xyz point files (streamed, in any of the forms):\n"
      "  --in csv          a header row, then rows separated by commas, semicolons or\n"
      "                    tabs (told from the header), quoted as RFC 4180 has it\n"
      "  --in xyz          whitespace columns lon lat [h [t]], longitude first;\n"
      "                    # comments, kept in an xyz result\n"
      "  --out csv|xyz     the result's layout, by default the input's: csv keeps\n"
      "                    every row as it is and adds the value, empty where there\n"
      "                    is none; xyz writes lon lat [h] [t] value, NaN where none.\n"
      "                    A row with an empty coordinate or height to convert is\n"
      "                    kept with no values and counted as skipped (its other\n"
      "                    fields are read all the same)\n"
      "  --lat COL, --lon COL, --height COL\n"
      "                    a CSV column by its header name or its number from 1;\n"
      "                    by default found by names such as Latitude, lat, phi;\n"
      "                    Longitude, lon, long, lambda; for a conversion, a height\n"
      "                    named for its kind: h, Ellipsoidal height, hae, h_ell;\n"
      "                    H, Orthometric height, msl (h and H by their case).\n"
      "                    height, elevation, alt or z must be named by --height\n"
      "  --no-header       the CSV file has no header: the first row is a point, and\n"
      "                    --lat and --lon (and --height) give column numbers\n"
      "  --allow-ragged    pad or cut CSV rows to the header's field count; without\n"
      "                    it such a row is an error (a last empty field that every\n"
      "                    row has is read as an empty last column)\n"
      "  --value-name NAME the value column's name in a CSV result (default N; a\n"
      "                    name the file has already gets _2, _3 ..., as H and h do)\n"
      "  --decimals N      decimals of the values written (default 4, 0.1 mm)\n"
      "  --to-orthometric  ellipsoidal heights h to heights above the geoid:\n"
      "                    H = h - N, in a column H (xyz: in place of h)\n"
      "  --to-ellipsoidal  heights above the geoid H to ellipsoidal heights:\n"
      "                    h = H + N, in a column h (xyz: in place of H)\n"
      "Coordinates: decimal degrees (-46.5, 46.5S, N46.5) or degrees, minutes and\n"
      "seconds (46°30'20.5\"N, 46d30m20.5s, 46d30m20.5 s, 46:30:20.5N, 46 30 20.5 N;\n"
      "an s that may mean seconds or south is refused). Numbers in the C locale: a\n"
      "point is the decimal mark. Example: h = 300.000 m where N = 47.302 m gives\n"
      "--to-orthometric H = 252.698 m. A latitude beyond 90 degrees or a longitude\n"
      "beyond 360 is an error, not a point outside. A file that is not UTF-8 is read\n"
      "as Windows-1252 (ANSI). A Ctrl-Z (character 26) ends a CSV or xyz file only\n"
      "where nothing but line ends follow it; one with data after it is an error\n"
      "naming its line. (In the point file of the first two forms, a Ctrl-Z ends the\n"
      "data wherever it stands.)\n"
      "\n"
      "Files:\n"
      "  grid file    text: six numbers (southern and northern latitude, western and\n"
      "               eastern longitude, latitude and longitude step, in decimal\n"
      "               degrees), then the values row by row from north to south, each\n"
      "               row from west to east; or a grid of another format above\n"
      "  point file   one point a line: a name, its latitude and longitude in\n"
      "               decimal degrees and one further number (such as a height)\n"
      "  result file  one line for each point inside the grid: the name, then the\n"
      "               latitude and longitude (11 characters, 5 decimals each), the\n"
      "               further number and the grid's value (10 characters, 3 decimals)\n"
      "\n"
      "- as GRID_FILE or POINT_FILE reads standard input (one of them); - as\n"
      "RESULT_FILE writes standard output, and the statuses then go to standard\n"
      "error. A result file is replaced only when the whole run succeeded; a\n"
      "result on standard output keeps the lines before a failure. --stream shows\n"
      "its progress when standard error is a terminal and ends with a summary line\n"
      "on standard error; --quiet leaves out both.\n"
      "\n"
      "Exit status: 0 the result was written (also with points outside the grid),\n"
      "1 a file or a line failed, 2 a wrong call.");
  return usage;
}

// Adjacent literals are joined by the compiler, so QUORVEL_VERSION must be defined as a quoted
// string.
const char* BatchVersion() { return "quorvel-batch " QUORVEL_VERSION; }

namespace {

// Reports a wrong call in two ways: by a text in the call it returns, or by std::invalid_argument,
// which ParseBatchArguments turns into such a text. New callers should go through that function.
BatchCall ParseArguments(const std::vector<std::string>& args) {
  BatchCall call;
  bool stream = false;
  bool info = false;
  bool optionsEnded = false;
  TableOptionsReader tableOptions;
  std::vector<std::string> names;
  std::optional<std::int32_t> band;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An option with a value, "--in csv" or "--in=csv", or a flag.
    const std::size_t equals = arg.find('=');
    // For "--in=csv" the sign is at 4, so 2 characters from position 2 give "in". Without a sign
    // the count is huge and substr stops at the end of the argument. Arguments with a single dash
    // get an empty name.
    const std::string name = arg.starts_with("--") ? arg.substr(2, equals - 2) : std::string();
    // A lone - is a file name, not an option, and an empty argument is kept as a name so that
    // WrongCall can say which file it stood for. After -- even a name such as -x lands here.
    if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
      names.push_back(arg);
    } else if (TableOptionsReader::TakesValue(name) || name == "band") {
      // Left unset when the option is the last argument, which differs from the empty text that
      // "--in=" gives.
      std::optional<std::string> value;
      if (equals != std::string::npos) {
        value = arg.substr(equals + 1);
      } else if (i + 1 < args.size()) {
        // The next argument is taken whatever it looks like, and the loop skips it: "--band
        // --quiet" hands "--quiet" to BandNumber.
        value = args[++i];
      }
      if (name != "band") {
        tableOptions.Take(name, value);
      } else if (band) {
        throw std::invalid_argument("--band given twice");
      } else if (!value) {
        throw std::invalid_argument("--band needs a value");
      } else {
        band = BandNumber(*value);
      }
    } else if (TableOptionsReader::IsFlag(name) && equals == std::string::npos) {
      tableOptions.Take(name);
    } else if (arg == "--help" || arg == "-h") {
      // Returns at once, so arguments after --help are not looked at and the file names need not
      // be right. A mistake standing before it is still reported first.
      call.road = BatchCall::Road::Help;
      return call;
    } else if (arg == "--version") {
      call.road = BatchCall::Road::Version;
      return call;
    } else if (arg == "--stream") {
      stream = true;
    } else if (arg == "--info") {
      info = true;
    } else if (arg == "--quiet" || arg == "-q") {
      call.quiet = true;
    } else if (arg == "--") {
      optionsEnded = true;
    } else {
      call.wrong = "unknown option " + arg;
      return call;
    }
  }
  // Finished only after the loop, when the reader has been given all its options, so their order
  // among the file names does not matter.
  const TableCall table = tableOptions.Finish();
  call.table = table.table;
  call.method = table.method;
  const bool isTable = table.Table();
  if (info) {
    // --info takes exactly one name and neither streaming nor table options. This road never
    // reaches WrongCall, so the empty name is refused here.
    if (stream || isTable || names.size() != 1 || names[0].empty()) return call;
    call.files[0] = {names[0], band.value_or(0)};
    call.road = BatchCall::Road::Info;
    return call;
  }
  if (names.size() > 3) {
    call.wrong = "more than three files: " + names[3] + (names.size() > 4 ? " ..." : "");
    return call;
  }
  // The condition covers both stream and isTable: those forms need at least the grid, while the
  // plain form needs exactly three names.
  if (stream || isTable ? names.empty() : names.size() != 3) return call;
  // Fills in what was left out: a single name "g.txt" becomes "g.txt", "-", "-", so points come
  // from standard input and results go to standard output.
  names.resize(3, "-");
  for (int i = 0; i < 3; ++i) call.files[i] = {names[i]};
  // The band belongs to the grid file alone, and 0 stands for no --band given. It is set after the
  // loop above, which would otherwise overwrite it.
  call.files[0].band = band.value_or(0);
  call.wrong = WrongCall(call.files);
  // CSV and xyz rows are always streamed: the table is the program's own
  // point file's.
  if (call.wrong.empty()) {
    // The road is chosen only when WrongCall found nothing, so a call with a text in wrong keeps
    // its default road.
    call.road = stream || isTable ? BatchCall::Road::Stream : BatchCall::Road::Table;
  }
  return call;
}

}  // namespace

// Starts from a fresh BatchCall when an exception arrives, so settings read before the mistake are
// dropped. Only std::invalid_argument is caught; other exceptions pass on to the caller.
BatchCall ParseBatchArguments(const std::vector<std::string>& args) {
  try {
    return ParseArguments(args);
  } catch (const std::invalid_argument& wrong) {
    BatchCall call;
    call.wrong = wrong.what();
    return call;
  }
}

}  // namespace quorvel
