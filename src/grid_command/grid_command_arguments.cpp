/*
 * Turns the words after the program's name into a GridCommandCall and builds the usage text.
 * ParseGridCommandArguments picks the command from the first word and hands the list to Info or
 * Convert, which walk the rest, gather the file names and fill the call. A wrong argument is
 * reported by throwing std::invalid_argument; the parser catches it and keeps its message as the
 * call's reason. The usage takes its lists of written formats from the format table, so they
 * follow what the table can write.
 */
#include "grid_command/grid_command_arguments.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace quorvel {

namespace {

// A coordinate of --region: a finite decimal number within its range.
double Degrees(const std::string& text, const char* name, double limit) {
  double value = 0;
  // std::from_chars takes no leading plus sign, so one is stepped over: "+45.5" reads as 45.5.
  const char* begin = text.data() + (text.starts_with('+') ? 1 : 0);
  const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
  // The number must use up the whole text, so "45N" is refused. The finite test is needed because
  // from_chars also reads "nan", which would pass the comparison with the limit.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      !std::isfinite(value) || std::fabs(value) > limit) {
    throw std::invalid_argument(std::string("--region: its ") + name + " edge \"" + text +
                                "\" is not a number of degrees from -" +
                                std::to_string(static_cast<int>(limit)) + " to " +
                                std::to_string(static_cast<int>(limit)));
  }
  return value;
}

Region ReadRegion(const std::vector<std::string>& args, std::size_t at) {
  // The caller passes the index just after --region, at most args.size(), so the unsigned
  // subtraction cannot wrap.
  if (args.size() - at < 4) {
    throw std::invalid_argument("--region takes four numbers: SOUTH NORTH WEST EAST");
  }
  Region region{Degrees(args[at], "southern", 90), Degrees(args[at + 1], "northern", 90),
                Degrees(args[at + 2], "western", 360), Degrees(args[at + 3], "eastern", 360)};
  if (!(region.south < region.north)) {
    throw std::invalid_argument("--region: its southern edge is not south of its northern edge");
  }
  // A western edge east of the eastern one is let through: on a grid that wraps, 170 to -170 is
  // read as 20 degrees across the 180th meridian. Equal edges would be read there as a whole turn.
  if (region.west == region.east) {
    throw std::invalid_argument("--region: its western and eastern edges are the same");
  }
  return region;
}

// --band N at args[k], once; k moves to its value.
void TakeBand(const std::vector<std::string>& args, std::size_t& k, GridCommandCall& call) {
  if (call.grid.band != 0) throw std::invalid_argument("--band is given twice");
  // When --band is the last word, BandNumber gets an empty text in place of a value.
  call.grid.band = BandNumber(k + 1 < args.size() ? args[++k] : "");
}

void Convert(const std::vector<std::string>& args, GridCommandCall& call) {
  std::vector<std::string> files;
  std::string formatKey;
  for (std::size_t k = 1; k < args.size(); ++k) {
    const std::string& arg = args[k];
    if (arg == "--band") {
      TakeBand(args, k, call);
    } else if (arg == "--region") {
      if (call.region) throw std::invalid_argument("--region is given twice");
      call.region = ReadRegion(args, k + 1);
      // Steps over the four numbers, which ReadRegion has made sure are there, so an edge such as
      // -10 is not taken for a file name.
      k += 4;
    } else if (arg == "--format") {
      if (!formatKey.empty()) throw std::invalid_argument("--format is given twice");
      // formatKey also records that --format was seen, so an empty value is refused: a second
      // --format would go unnoticed after it.
      if (k + 1 >= args.size() || args[k + 1].empty()) {
        throw std::invalid_argument("--format takes a format: " + WrittenFormatKeys());
      }
      formatKey = args[++k];
      call.format = FormatWrittenAs(formatKey);
      if (call.format == nullptr) {
        throw std::invalid_argument("--format " + formatKey + ": " + WrittenFormatKeys());
      }
    } else if (arg.starts_with("--")) {
      throw std::invalid_argument("unknown option " + arg);
    } else {
      // Only two dashes mark an option, so a lone "-" is kept as a file name.
      files.push_back(arg);
    }
  }
  if (files.size() != 2) {
    throw std::invalid_argument("convert takes a grid file and an output file");
  }
  if (files[0].empty() || files[1].empty()) {
    throw std::invalid_argument("a file name is empty");
  }
  if (files[1] == "-") {
    throw std::invalid_argument("the output is written to a file, not to standard output");
  }
  call.grid.given = files[0];
  call.output = files[1];
  // The extension is consulted only without --format, so a format given by name wins whatever the
  // output is called. Past this block call.format is not null, which RunConvert relies on.
  if (call.format == nullptr) {
    call.format = FormatWrittenByExtension(call.output);
    if (call.format == nullptr) {
      throw std::invalid_argument("the output file " + call.output +
                                  " names no format by its extension (" +
                                  WrittenFormatExtensions() + "); give --format");
    }
  }
  call.road = GridCommandCall::Road::Convert;
}

void Info(const std::vector<std::string>& args, GridCommandCall& call) {
  std::vector<std::string> files;
  for (std::size_t k = 1; k < args.size(); ++k) {
    if (args[k] == "--band") {
      TakeBand(args, k, call);
    } else if (args[k].starts_with("--")) {
      throw std::invalid_argument("unknown option " + args[k]);
    } else {
      files.push_back(args[k]);
    }
  }
  if (files.size() != 1) throw std::invalid_argument("info takes one grid file");
  if (files[0].empty()) throw std::invalid_argument("a file name is empty");
  call.grid.given = files[0];
  call.road = GridCommandCall::Road::Info;
}

// The --format names as the usage offers them: "text|gtx|isg|geotiff".
std::string FormatChoices() {
  std::string choices;
  for (const GridFormatRow* row : GridFormatsListed()) {
    // A row without a write function is a format that cannot be written, so it is not offered.
    if (row->writer.write == nullptr) continue;
    if (!choices.empty()) choices += '|';
    choices += row->writer.key;
  }
  return choices;
}

// Each format written, with what it writes: "  gtx      GTX, ...".
std::string FormatSummaries() {
  std::string text;
  for (const GridFormatRow* row : GridFormatsListed()) {
    if (row->writer.write == nullptr) continue;
    std::string key = std::string("  ") + row->writer.key;
    // Pads the key to 11 characters: "  gtx" is 5 long and gains 6 spaces. A key of more than 8
    // characters would leave no space before its summary.
    key.resize(11, ' ');
    text += key;
    for (const char* c = row->writer.summary; *c != '\0'; ++c) {
      text += *c;
      if (*c == '\n') text += std::string(11, ' ');
    }
    text += '\n';
  }
  return text;
}

}  // namespace

GridCommandCall ParseGridCommandArguments(const std::vector<std::string>& args) {
  GridCommandCall call;
  // With no arguments the call keeps its default road, Wrong, and an empty reason.
  if (args.empty()) return call;
  const std::string& command = args[0];
  try {
    if (command == "--help" || command == "-h") {
      call.road = GridCommandCall::Road::Help;
    } else if (command == "--version") {
      call.road = GridCommandCall::Road::Version;
    } else if (command == "info") {
      Info(args, call);
    } else if (command == "convert") {
      Convert(args, call);
    } else {
      throw std::invalid_argument("unknown command " + command + ": info or convert");
    }
  } catch (const std::invalid_argument& wrong) {
    // Drops whatever was filled in before the error, such as a band already taken; the fresh
    // call's road is Wrong.
    call = GridCommandCall{};
    call.wrong = wrong.what();
  }
  return call;
}

const std::string& GridCommandUsage() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::string usage =
      "usage: quorvel-grid info GRID_FILE [--band N]\n"
      "       quorvel-grid convert GRID_FILE OUTPUT_FILE [--region S N W E] [--band N]\n"
      "                    [--format " +
      FormatChoices() +
      "]\n"
      "       quorvel-grid --help | --version\n"
      "\n"
      "GRID_FILE is a grid file whose format is told by its content:\n"
      "  " +
      GridFormatNames() +
      ";\n  - reads standard input.\n"
      "\n"
      "info prints the grid's format, bounds, steps, size, no-data count, minimum\n"
      "and maximum, as quorvel-batch --info does.\n" +
      std::string(BandUsage) +
      "\n"
      "convert writes the grid to OUTPUT_FILE in the format --format names, or else\n"
      "the one its extension tells:\n  " +
      WrittenFormatExtensions() + "\n" + FormatSummaries() +
      "Every value but a PGM's reads back as the same 32-bit float. A value equal\n"
      "to a format's no-data mark, which would read back as no data, is refused.\n"
      "--region S N W E cuts the grid to the smallest block of whole nodes whose\n"
      "span holds the region, and one node more on each side where the grid has\n"
      "it, so that bicubic lookups in the region give the whole grid's values\n"
      "(decimal degrees; a western edge east of the eastern one goes across the\n"
      "180th meridian, on a grid that goes round the globe too, also one whose\n"
      "last column repeats its first). On a grid that does not go round, such a\n"
      "region is told how it was read, or refused where it meets the grid in two\n"
      "parts. A region that lies off the grid is refused.\n"
      "\n"
      "The output file is written to a temporary beside it and takes its name only\n"
      "when the whole grid is written; it may not be the grid file itself.\n"
      "\n"
      "Exit status: 0 done, 1 a file failed or was refused, 2 a wrong call.";
  return usage;
}

const char* GridCommandVersion() { return "quorvel-grid " QUORVEL_VERSION; }

}  // namespace quorvel
