#include "batch/batch_arguments.h"

namespace quorvel {

namespace {

const char* const ArgumentNames[] = {"GRID_FILE", "POINT_FILE", "RESULT_FILE"};

// Why the arguments are a wrong call, or an empty text.
std::string WrongCall(const FileArgument (&files)[3]) {
  for (int i = 0; i < 3; ++i) {
    if (files[i].given.empty()) {
      return std::string(ArgumentNames[i]) + " is empty; name a file, or - for standard " +
             (i == 2 ? "output" : "input");
    }
  }
  if (files[0].given == "-" && files[1].given == "-") {
    return "GRID_FILE and POINT_FILE cannot both be - (standard input)";
  }
  return "";
}

// Takes the method --method names; false, with why, for any other name.
bool TakeMethod(const std::string& name, BatchCall& call) {
  const std::optional<InterpolationMethod> method = MethodNamed(name);
  if (!method) {
    call.wrong = name.empty() ? std::string("--method needs a value: bilinear or bicubic")
                              : "unknown --method value " + name + "; give bilinear or bicubic";
    return false;
  }
  call.method = *method;
  return true;
}

}  // namespace

const char* BatchUsage() {
  return "usage: quorvel-batch [--method bilinear|bicubic] GRID_FILE POINT_FILE RESULT_FILE\n"
         "       quorvel-batch --stream [--quiet] [--method bilinear|bicubic]\n"
         "                     GRID_FILE [POINT_FILE [RESULT_FILE]]\n"
         "       quorvel-batch --info GRID_FILE\n"
         "       quorvel-batch --help | --version\n"
         "\n"
         "GRID_FILE is a text grid, or a GTX, ISG 2.0 or GeoTIFF geoid grid, told by\n"
         "its content. Points next to a node with no data get no line and count as\n"
         "outside; --info prints the grid's format, bounds, steps, size, no-data\n"
         "count, minimum and maximum.\n"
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
         "- as GRID_FILE or POINT_FILE reads standard input (one of them); - as\n"
         "RESULT_FILE writes standard output, and the statuses then go to standard\n"
         "error. A result file is replaced only when the whole run succeeded; a\n"
         "result on standard output keeps the lines before a failure. --stream shows\n"
         "its progress when standard error is a terminal and ends with a summary line\n"
         "on standard error; --quiet leaves out both.\n"
         "\n"
         "Exit status: 0 the result was written (also with points outside the grid),\n"
         "1 a file or a line failed, 2 a wrong call.";
}

const char* BatchVersion() { return "quorvel-batch " QUORVEL_VERSION; }

BatchCall ParseBatchArguments(const std::vector<std::string>& args) {
  BatchCall call;
  bool stream = false;
  bool info = false;
  bool optionsEnded = false;
  std::vector<std::string> names;
  bool methodNext = false;  // the argument after --method names the method
  for (const std::string& arg : args) {
    if (methodNext) {
      methodNext = false;
      if (!TakeMethod(arg, call)) return call;
    } else if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
      names.push_back(arg);
    } else if (arg == "--help" || arg == "-h") {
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
    } else if (arg == "--method") {
      methodNext = true;
    } else if (arg.starts_with("--method=")) {
      if (!TakeMethod(arg.substr(9), call)) return call;
    } else if (arg == "--") {
      optionsEnded = true;
    } else {
      call.wrong = "unknown option " + arg;
      return call;
    }
  }
  if (methodNext) {
    TakeMethod("", call);
    return call;
  }
  if (info) {
    if (stream || names.size() != 1 || names[0].empty()) return call;
    call.files[0] = {names[0]};
    call.road = BatchCall::Road::Info;
    return call;
  }
  if (stream ? names.empty() || names.size() > 3 : names.size() != 3) return call;
  names.resize(3, "-");
  for (int i = 0; i < 3; ++i) call.files[i] = {names[i]};
  call.wrong = WrongCall(call.files);
  if (call.wrong.empty()) call.road = stream ? BatchCall::Road::Stream : BatchCall::Road::Table;
  return call;
}

}  // namespace quorvel
