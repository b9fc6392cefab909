#include "batch/batch_form.h"

#include "grid/open_grid.h"
#include "grid_formats/header_rules.h"
#include "grid_selection/select_grid.h"
#include "program/dispatch.h"

namespace quorvel {

bool BatchForm::ExecuteDialog(DialogRole, std::string& fileName) {
  fileName = files_[static_cast<int>(command_)].ChannelName();
  return true;
}

void BatchForm::ShowError(const std::string&, const std::string&) {
  const HandlerFailure& failure = state_.LastFailure;
  err_ << "error: ";
  if (!failure.described.empty()) {
    err_ << failure.described << '\n';
    return;
  }
  // A refused result file names its files itself; a refused grid or point
  // file does not.
  if (failure.type != FailureType::Refused || command_ != Command::OutputToFile) {
    err_ << Concerning(failure) << ": ";
  }
  err_ << WithSystemText(failure.message, failure.systemText) << '\n';
}

std::string WithSystemText(const std::string& message, const std::string& systemText) {
  return systemText.empty() ? message : message + " (" + systemText + ")";
}

void BatchForm::ShowGridProblem() {
  err_ << "error: grid file " << files_[0].Shown() << ": " << state_.GridFileProblem << '\n';
}

namespace {

void WarnOfSpacing(const LoadedGrid& grid, const FileArgument& file, std::ostream& err) {
  if (grid.Format() != GridFormat::Text) return;
  const std::string warning = SpacingWarning(grid.Bounds());
  if (!warning.empty()) err << "warning: grid file " << file.Shown() << ": " << warning << '\n';
}

}  // namespace

void BatchForm::ShowGridWarning() { WarnOfSpacing(state_.Grid, files_[0], err_); }

std::optional<LoadedGrid> OpenGridFor(const FileArgument& file, bool lookUpInPlace,
                                      std::ostream& statusOut, std::ostream& err) {
  GridOpenOptions options;
  options.lookUpInPlace = lookUpInPlace;
  try {
    LoadedGrid grid = OpenGrid(file.ChannelName(), options);
    WarnOfSpacing(grid, file, err);
    return grid;
  } catch (const GridOpenError& error) {
    // A header that broke its rules is told by its status first, as the
    // window tells it; any other failure by its error first.
    if (!error.ToldByStatus()) err << "error: " << error.Described() << '\n';
    if (!error.Status().empty()) statusOut << "grid: " << error.Status() << '\n';
    statusOut.flush();
    if (error.ToldByStatus()) err << "error: " << error.Described() << '\n';
    return std::nullopt;
  }
}

void BatchForm::ShowPointFileProblem(const char* hint) {
  err_ << "error: point file " << files_[1].Shown() << ": not a valid point file";
  if (!state_.PointFileProblem.empty()) err_ << ": " << state_.PointFileProblem;
  err_ << hint << '\n';
}

std::string BatchForm::Concerning(const HandlerFailure& failure) const {
  const std::string points = "point file " + files_[1].Shown();
  switch (command_) {
    case Command::SelectGrid:
      return "grid file " + files_[0].Shown();
    case Command::SelectPointFile:
      return state_.PointLine > 0 ? points + ", line " + std::to_string(state_.PointLine) : points;
    case Command::OutputToFile:
      if (failure.type == FailureType::FloatingPoint) {
        return "grid file " + files_[0].Shown() + ", at the point of " + points + ", line " +
               std::to_string(state_.PointLine);
      }
      return files_[2].given == "-" ? "standard output" : "result file " + files_[2].given;
  }
  return "";
}

namespace {

struct StatusLabel {
  CaptionRole label;
  const char* prefix;
};

constexpr StatusLabel StatusLabels[] = {{CaptionRole::GridStatus, "grid: "},
                                        {CaptionRole::PointStatus, "points: "},
                                        {CaptionRole::RunStatus, "run: "}};

}  // namespace

void PrintStatuses(const BatchForm& form, std::ostream& out) {
  for (const StatusLabel& status : StatusLabels) {
    const auto found = form.Captions().find(status.label);
    if (found == form.Captions().end()) continue;
    // The grid's status says what the grid choice found of the grid, not of
    // a file that could not be read.
    const std::string& text =
        status.label == CaptionRole::GridStatus ? form.State().GridStatus : found->second;
    if (!text.empty()) out << status.prefix << text << '\n';
  }
  out.flush();
}

bool SelectGridFor(ProgramState& state, const FileArgument (&files)[3], std::ostream& statusOut,
                   std::ostream& err) {
  ResetAtStartUp(state);
  BatchForm form(state, files, err);
  form.StartCommand(Command::SelectGrid);
  const bool noError = Dispatch(SelectGrid, state, form);
  PrintStatuses(form, statusOut);
  if (!noError) return false;
  if (!state.GridValid) form.ShowGridProblem();
  if (state.GridValid) form.ShowGridWarning();
  return state.GridValid;
}

}  // namespace quorvel
