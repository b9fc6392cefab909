#include "batch/batch_run.h"

#include "batch/batch_form.h"
#include "batch/grid_info.h"
#include "batch/process_setup.h"
#include "batch/stream_run.h"
#include "grid_selection/select_grid.h"
#include "points/output_to_file.h"
#include "points/select_point_file.h"
#include "program/dispatch.h"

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

}  // namespace

const char* BatchUsage() {
  return "usage: quorvel-batch GRID_FILE POINT_FILE RESULT_FILE\n"
         "       quorvel-batch --stream [--quiet] GRID_FILE [POINT_FILE [RESULT_FILE]]\n"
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

int RunBatch(ProgramState& state, const std::vector<std::string>& args, std::ostream& out,
             std::ostream& err) {
  bool stream = false;
  bool info = false;
  bool quiet = false;
  bool optionsEnded = false;
  std::vector<std::string> names;
  for (const std::string& arg : args) {
    if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
      names.push_back(arg);
    } else if (arg == "--help" || arg == "-h") {
      out << BatchUsage() << '\n';
      return BatchWritten;
    } else if (arg == "--version") {
      out << BatchVersion() << '\n';
      return BatchWritten;
    } else if (arg == "--stream") {
      stream = true;
    } else if (arg == "--info") {
      info = true;
    } else if (arg == "--quiet" || arg == "-q") {
      quiet = true;
    } else if (arg == "--") {
      optionsEnded = true;
    } else {
      err << "error: unknown option " << arg << '\n' << BatchUsage() << '\n';
      return BatchWrongCall;
    }
  }
  if (info) {
    if (stream || names.size() != 1 || names[0].empty()) {
      err << BatchUsage() << '\n';
      return BatchWrongCall;
    }
    return RunInfo(state, {names[0]}, out, err);
  }
  if (stream ? names.empty() || names.size() > 3 : names.size() != 3) {
    err << BatchUsage() << '\n';
    return BatchWrongCall;
  }
  names.resize(3, "-");
  const FileArgument files[3] = {{names[0]}, {names[1]}, {names[2]}};
  if (const std::string wrong = WrongCall(files); !wrong.empty()) {
    err << "error: " << wrong << '\n' << BatchUsage() << '\n';
    return BatchWrongCall;
  }
  if (stream) {
    StreamOptions options{files[0], files[1], files[2]};
    options.quiet = quiet;
    options.progress = !quiet && StandardErrorIsTerminal();
    return RunStream(state, options, out, err);
  }
  // With the result on standard output, the statuses go with the errors.
  std::ostream& statusOut = files[2].given == "-" ? err : out;

  initbool(state);
  BatchForm form(state, files, err);
  const struct {
    Command command;
    Handler handler;
  } commands[] = {{Command::SelectGrid, Button1Click},
                  {Command::SelectPointFile, Button2Click},
                  {Command::OutputToFile, Button3Click}};
  for (const auto& command : commands) {
    form.StartCommand(command.command);
    const bool noError = Dispatch(command.handler, state, form);
    PrintStatuses(form, statusOut);
    if (noError && command.command == Command::SelectGrid && !state.GridValid) {
      form.ShowGridProblem();
    }
    if (noError && command.command == Command::SelectPointFile && !state.PointsOk) {
      form.ShowPointFileProblem();
    }
    if (!noError || !state.GridValid || !state.PointsOk) return BatchFailed;
  }
  return BatchWritten;
}

}  // namespace quorvel
