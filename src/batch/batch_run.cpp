#include "batch/batch_run.h"

#include "batch/batch_arguments.h"
#include "batch/batch_form.h"
#include "batch/grid_info.h"
#include "batch/point_file_look.h"
#include "batch/process_setup.h"
#include "batch/stream_run.h"
#include "grid_selection/select_grid.h"
#include "points/output_to_file.h"
#include "points/select_point_file.h"
#include "program/dispatch.h"

namespace quorvel {

int RunBatch(ProgramState& state, const std::vector<std::string>& args, std::ostream& out,
             std::ostream& err) {
  const BatchCall call = ParseBatchArguments(args);
  // The command ends with its run: its grid file need not be copied.
  state.Grid.LookUpInPlace = true;
  EndRunIfGridCutShort(call.files[0]);
  state.Grid.Method = call.method;
  state.Grid.Band = call.files[0].band;
  switch (call.road) {
    case BatchCall::Road::Help:
      out << BatchUsage() << '\n';
      return BatchWritten;
    case BatchCall::Road::Version:
      out << BatchVersion() << '\n';
      return BatchWritten;
    case BatchCall::Road::Wrong:
      if (!call.wrong.empty()) err << "error: " << call.wrong << '\n';
      err << BatchUsage() << '\n';
      return BatchWrongCall;
    case BatchCall::Road::Info:
      return RunInfo(call.files[0], out, err);
    case BatchCall::Road::Stream: {
      StreamOptions options{call.files[0], call.files[1], call.files[2]};
      options.quiet = call.quiet;
      options.table = call.table;
      options.progress = !call.quiet && StandardErrorIsTerminal();
      return RunStream(state, options, out, err);
    }
    case BatchCall::Road::Table:
      break;
  }
  const FileArgument(&files)[3] = call.files;
  // With the result on standard output, the statuses go with the errors.
  std::ostream& statusOut = files[2].given == "-" ? err : out;

  ResetAtStartUp(state);
  BatchForm form(state, files, err);
  // A CSV or xyz file given as the point file is read by the point file's
  // rules all the same, but what is said of it names the options that read
  // it as what it is.
  const std::optional<TableLook> look = LookAtPointFile(files[1]);
  form.SetPointFileHint(TableLookHint(look));
  const struct {
    Command command;
    Handler handler;
  } commands[] = {{Command::SelectGrid, SelectGrid},
                  {Command::SelectPointFile, SelectPointFile},
                  {Command::OutputToFile, OutputToFile}};
  for (const auto& command : commands) {
    form.StartCommand(command.command);
    const bool noError = Dispatch(command.handler, state, form);
    PrintStatuses(state, statusOut);
    if (noError && command.command == Command::SelectGrid) {
      if (state.Grid.Valid) form.ShowGridWarning();
      if (!state.Grid.Valid) form.ShowGridProblem();
    }
    if (noError && command.command == Command::SelectPointFile && !state.Points.Ok) {
      // A table that is full: the stream road has no such limit.
      form.ShowPointFileProblem(state.Points.Problem.starts_with("more than ")
                                    ? "; quorvel-batch --stream reads any number of points"
                                    : "");
    }
    if (!noError || !state.Grid.Valid || !state.Points.Ok) return BatchFailed;
    if (command.command == Command::SelectPointFile && look) {
      err << TableLookWarning(*look, files[1]) << '\n' << std::flush;
    }
  }
  return BatchWritten;
}

}  // namespace quorvel
