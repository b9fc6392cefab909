/*
 * Plays the window's part in a run without one: a dialog is answered with a file argument, and a
 * handler's failure is written to the error stream. The command set by StartCommand picks both the
 * dialog's answer and the file an error names, so it has to be set before each Dispatch. The form
 * only reads the ProgramState that the handlers fill. It holds the state, the files and the stream
 * by reference, so they must outlive it.
 */
#include "batch/batch_form.h"

#include <charconv>
#include <stdexcept>

#include "grid/open_grid.h"
#include "grid_formats/header_rules.h"
#include "grid_selection/select_grid.h"
#include "os/mapped_file_fault.h"
#include "program/dispatch.h"
#include "text_files/io_failure.h"

namespace quorvel {

bool BatchForm::ExecuteDialog(DialogRole, std::string& fileName) {
  // The enumerators of Command stand in the order of the files: SelectGrid is 0, SelectPointFile
  // 1, OutputToFile 2. Reordering one without the other would answer a dialog with another
  // command's file.
  fileName = files_[static_cast<int>(command_)].ChannelName();
  return true;
}

void BatchForm::ShowError(const std::string&, const std::string&) {
  const HandlerFailure& failure = state_.LastFailure;
  err_ << "error: ";
  // A sharing violation passes by the ready description and goes on to the cases below.
  if (!failure.described.empty() && failure.ioCode != IoCode::SharingViolation) {
    err_ << failure.described << '\n';
    return;
  }
  // A refused result file names its files itself; a refused grid or point
  // file does not.
  if (failure.type == FailureType::Refused && command_ == Command::OutputToFile) {
    err_ << WithSystemText(failure.message, failure.systemText) << '\n';
    return;
  }
  err_ << FileFailureText(Concerning(failure), failure.ioCode, failure.message, failure.systemText,
                          program_);
  // A failure of the point file's lines, not of the system.
  if (command_ == Command::SelectPointFile && state_.Points.Line > 0 &&
      failure.systemText.empty()) {
    err_ << pointFileHint_;
  }
  err_ << '\n';
}

void BatchForm::ShowGridProblem() {
  err_ << "error: grid file " << files_[0].Shown() << ": " << state_.Grid.Problem << '\n';
}

void BatchForm::ShowGridWarning() { WarnOfSpacing(state_.Grid.Loaded, files_[0], err_); }

void BatchForm::ShowPointFileProblem(const char* hint) {
  err_ << "error: point file " << files_[1].Shown() << ": not a valid point file";
  if (!state_.Points.Problem.empty()) err_ << ": " << state_.Points.Problem;
  err_ << hint << pointFileHint_ << '\n';
}

std::string BatchForm::Concerning(const HandlerFailure& failure) const {
  const std::string points = "point file " + files_[1].Shown();
  switch (command_) {
    case Command::SelectGrid:
      return "grid file " + files_[0].Shown();
    case Command::SelectPointFile:
      return state_.Points.Line > 0 ? points + ", line " + std::to_string(state_.Points.Line)
                                    : points;
    case Command::OutputToFile:
      // A floating-point failure during the output is laid to the grid and the point at hand, not
      // to the result file.
      if (failure.type == FailureType::FloatingPoint) {
        return "grid file " + files_[0].Shown() + ", at the point of " + points + ", line " +
               std::to_string(state_.Points.Line);
      }
      return files_[2].given == "-" ? "standard output" : "result file " + files_[2].given;
  }
  return "";
}

void PrintStatuses(const ProgramState& state, std::ostream& out) {
  const struct {
    const std::optional<std::string>& text;
    const char* prefix;
  } statuses[] = {{state.Report.GridStatus, "grid: "},
                  {state.Report.PointStatus, "points: "},
                  {state.Report.RunStatus, "run: "}};
  for (const auto& status : statuses) {
    if (status.text && !status.text->empty()) out << status.prefix << *status.text << '\n';
  }
  out.flush();
}

bool SelectGridFor(ProgramState& state, const FileArgument (&files)[3], std::ostream& statusOut,
                   std::ostream& err) {
  ResetAtStartUp(state);
  // Set after the reset, so the band holds whatever the reset clears.
  state.Grid.Band = files[0].band;
  BatchForm form(state, files, err);
  form.StartCommand(Command::SelectGrid);
  const bool noError = Dispatch(SelectGrid, state, form);
  PrintStatuses(state, statusOut);
  // The statuses are out by now even for a failed command; ShowGridProblem is kept for a grid
  // turned down without an error.
  if (!noError) return false;
  if (!state.Grid.Valid) form.ShowGridProblem();
  if (state.Grid.Valid) form.ShowGridWarning();
  return state.Grid.Valid;
}

}  // namespace quorvel
