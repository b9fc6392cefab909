#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "command_files/command_file.h"
#include "program/form_view.h"
#include "program/program_state.h"

namespace quorvel {

enum class Command { SelectGrid, SelectPointFile, OutputToFile };

// The window as the batch command shows it: dialogs answered by the command's
// argument, captions kept per command, error boxes printed with the file they
// concern and the system's own words. files: the grid, point and result file.
// program: the command's name, as a file held by another run names it.
class BatchForm : public FormView {
 public:
  BatchForm(const ProgramState& state, const FileArgument (&files)[3], std::ostream& err,
            const char* program = "quorvel-batch")
      : state_(state), files_(files), err_(err), program_(program) {}

  void StartCommand(Command command) { command_ = command; }

  // The statuses are printed from what the command reports, not from here.
  void SetCaption(CaptionRole, const std::string&) override {}
  std::string EditText(BoxRole) override { return ""; }
  bool ExecuteDialog(DialogRole, std::string& fileName) override;
  void ShowError(const std::string&, const std::string&) override;

  // Why the grid is not loaded, after a "Select grid" that no error ended.
  void ShowGridProblem();
  // The point file's own problem, after a read that no error ended.
  void ShowPointFileProblem(const char* hint = "");
  // What a failure of the point file's content, or its problem, ends with:
  // the options that read the file as what it looks like (a CSV or xyz
  // file), or nothing.
  void SetPointFileHint(std::string hint) { pointFileHint_ = std::move(hint); }
  // A text grid whose spacing does not divide its span.
  void ShowGridWarning();

 private:
  // What a failure of the running command concerns.
  std::string Concerning(const HandlerFailure& failure) const;

  const ProgramState& state_;
  const FileArgument (&files_)[3];
  std::ostream& err_;
  const char* program_;
  Command command_ = Command::SelectGrid;
  std::string pointFileHint_;
};

// "Select grid" with files[0] as the dialog's answer, from a fresh start:
// prints its statuses on statusOut and a failure on err; true when the grid
// is loaded.
bool SelectGridFor(ProgramState& state, const FileArgument (&files)[3], std::ostream& statusOut,
                   std::ostream& err);

// Prints the status texts the last command set (grid:, points:, run:), the
// empty ones left out.
void PrintStatuses(const ProgramState& state, std::ostream& out);

}  // namespace quorvel
