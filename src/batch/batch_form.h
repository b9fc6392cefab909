#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "program/form_view.h"
#include "program/program_state.h"

namespace quorvel {

// A file argument as the user gave it, and as the channels name it ("-" is
// the standard stream, an empty channel name).
struct FileArgument {
  std::string given;
  // For a grid file: the band to read of one that holds several (--band),
  // from 1; 0 for none.
  std::int32_t band = 0;
  std::string ChannelName() const { return given == "-" ? std::string() : given; }
  std::string Shown() const { return given == "-" ? "standard input" : given; }
};

// --band's value, as every command that opens a grid reads it: a band's
// number from 1. Raises std::invalid_argument in the user's words.
std::int32_t BandNumber(const std::string& text);

// What --band does, for the commands' usage texts.
extern const char* const BandUsage;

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

// A failure's message with the operating system's own words after it, when
// the system failed: "I/O error 112 (No space left on device)".
std::string WithSystemText(const std::string& message, const std::string& systemText);

// A failure of a file as a command line tells it after "error: ": the file
// (concerning: "result file R") and the failure's words with the system's
// own; or, where another open holds the file (the sharing refused it),
// "result file R is in use by another program (another quorvel-batch run?)",
// program being the command's own name. ioCode: the failure's input/output
// code, 0 for none.
std::string FileFailureText(const std::string& concerning, std::int32_t ioCode,
                            const std::string& message, const std::string& systemText,
                            std::string_view program);
std::string FileFailureText(const std::string& concerning, const Failure& failure,
                            std::string_view program);

// "Select grid" with files[0] as the dialog's answer, from a fresh start:
// prints its statuses on statusOut and a failure on err; true when the grid
// is loaded.
bool SelectGridFor(ProgramState& state, const FileArgument (&files)[3], std::ostream& statusOut,
                   std::ostream& err);

// A grid looked up where it lies may be cut short by another program while
// the command runs: from this call on, the command then ends with "error:
// grid file F changed while it was read" and exit status 1, its results
// dropped, instead of dying of the fault.
void EndRunIfGridCutShort(const FileArgument& grid);

// Opens the grid file as "Select grid" opens it, and prints what that
// prints: a failure on err, the grid's status on statusOut, a warning for a
// text grid whose spacing does not divide its span. Empty when it did not
// open. A grid looked up in place ends the run as EndRunIfGridCutShort
// tells, should it be cut short.
std::optional<LoadedGrid> OpenGridFor(const FileArgument& file, bool lookUpInPlace,
                                      std::ostream& statusOut, std::ostream& err,
                                      std::string_view program);

// Prints the status texts the last command set (grid:, points:, run:), the
// empty ones left out.
void PrintStatuses(const ProgramState& state, std::ostream& out);

}  // namespace quorvel
