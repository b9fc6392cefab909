#include "batch/batch_run.h"

#include <map>
#include <utility>

#include "grid/select_grid.h"
#include "points/output_to_file.h"
#include "points/select_point_file.h"
#include "program/dispatch.h"

namespace quorvel {

namespace {

// A file argument as the user gave it, and as the channels name it ("-" is
// the standard stream, an empty channel name).
struct FileArgument {
  std::string given;
  std::string ChannelName() const { return given == "-" ? std::string() : given; }
  std::string Shown() const { return given == "-" ? "standard input" : given; }
};

enum class Command { SelectGrid, SelectPointFile, OutputToFile };

// The window as the batch road shows it: dialogs answered by the command's
// argument, captions kept per command, error boxes printed with the file they
// concern and the system's own words.
class BatchForm : public FormView {
 public:
  BatchForm(const ProgramState& state, const FileArgument (&files)[3], std::ostream& err)
      : state_(state), files_(files), err_(err) {}

  void StartCommand(Command command) {
    command_ = command;
    captions_.clear();
  }
  const std::map<LabelId, std::string>& Captions() const { return captions_; }

  void SetCaption(LabelId label, const std::string& caption) override {
    captions_[label] = caption;
  }
  std::string EditText(EditId) override { return ""; }
  bool ExecuteDialog(DialogId, std::string& fileName) override {
    fileName = files_[static_cast<int>(command_)].ChannelName();
    return true;
  }
  void ShowError(const std::string&, const std::string&) override {
    const HandlerFailure& failure = state_.LastFailure;
    err_ << "error: ";
    if (failure.kind != HandlerFailure::Kind::Refused) err_ << Concerning(failure) << ": ";
    err_ << failure.message;
    if (!failure.systemText.empty()) err_ << " (" << failure.systemText << ")";
    err_ << '\n';
  }

  // Why the grid is not loaded, after a "Select grid" that no error ended.
  void ShowGridProblem() {
    err_ << "error: grid file " << files_[0].Shown() << ": " << captions_[LabelId::Label8] << '\n';
  }

  // The point file's own problem, after a read that no error ended.
  void ShowPointFileProblem() {
    err_ << "error: point file " << files_[1].Shown() << ": not a valid point file";
    if (!state_.PointFileProblem.empty()) err_ << ": " << state_.PointFileProblem;
    err_ << '\n';
  }

 private:
  // What a failure of the running command concerns.
  std::string Concerning(const HandlerFailure& failure) const {
    const std::string points = "point file " + files_[1].Shown();
    switch (command_) {
      case Command::SelectGrid:
        return "grid file " + files_[0].Shown();
      case Command::SelectPointFile:
        return state_.PointLine > 0 ? points + ", line " + std::to_string(state_.PointLine)
                                    : points;
      case Command::OutputToFile:
        if (failure.kind == HandlerFailure::Kind::FloatingPoint) {
          return "grid file " + files_[0].Shown() + ", at the point of " + points + ", line " +
                 std::to_string(state_.PointLine);
        }
        return files_[2].given == "-" ? "standard output" : "result file " + files_[2].given;
    }
    return "";
  }

  const ProgramState& state_;
  const FileArgument (&files_)[3];
  std::ostream& err_;
  Command command_ = Command::SelectGrid;
  std::map<LabelId, std::string> captions_;
};

struct StatusLabel {
  LabelId label;
  const char* prefix;
};

constexpr StatusLabel StatusLabels[] = {
    {LabelId::Label8, "grid: "}, {LabelId::Label18, "points: "}, {LabelId::Label17, "run: "}};

void PrintStatuses(const BatchForm& form, std::ostream& out) {
  for (const StatusLabel& status : StatusLabels) {
    const auto found = form.Captions().find(status.label);
    if (found != form.Captions().end() && !found->second.empty()) {
      out << status.prefix << found->second << '\n';
    }
  }
  out.flush();
}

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
         "  Loads the grid, reads the point file and writes, for every point inside the\n"
         "  grid, one line to the result file. - as GRID_FILE or POINT_FILE reads standard\n"
         "  input; - as RESULT_FILE writes standard output (the statuses then go to\n"
         "  standard error). An existing result file is replaced only when the run\n"
         "  succeeds. Exit status: 0 written, 1 failed, 2 wrong call.";
}

int RunBatch(ProgramState& state, const std::vector<std::string>& args, std::ostream& out,
             std::ostream& err) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    out << BatchUsage() << '\n';
    return BatchWritten;
  }
  if (args.size() != 3) {
    err << BatchUsage() << '\n';
    return BatchWrongCall;
  }
  const FileArgument files[3] = {{args[0]}, {args[1]}, {args[2]}};
  if (const std::string wrong = WrongCall(files); !wrong.empty()) {
    err << "error: " << wrong << '\n' << BatchUsage() << '\n';
    return BatchWrongCall;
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
