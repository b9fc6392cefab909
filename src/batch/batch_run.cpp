#include "batch/batch_run.h"

#include <map>
#include <utility>

#include "grid/select_grid.h"
#include "points/output_to_file.h"
#include "points/select_point_file.h"
#include "program/dispatch.h"

namespace quorvel {

namespace {

// The window as the batch road shows it: dialogs answered by the command's
// argument, captions kept per command, error boxes printed.
class BatchForm : public FormView {
 public:
  explicit BatchForm(std::ostream& err) : err_(err) {}

  void StartCommand(std::string answer) {
    answer_ = std::move(answer);
    captions_.clear();
  }
  const std::map<LabelId, std::string>& Captions() const { return captions_; }

  void SetCaption(LabelId label, const std::string& caption) override {
    captions_[label] = caption;
  }
  std::string EditText(EditId) override { return ""; }
  bool ExecuteDialog(DialogId, std::string& fileName) override {
    fileName = answer_;
    return true;
  }
  void ShowError(const std::string& text, const std::string&) override {
    err_ << "error: " << text << '\n';
  }

 private:
  std::ostream& err_;
  std::string answer_;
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

}  // namespace

const char* BatchUsage() {
  return "usage: quorvel-batch GRID_FILE POINT_FILE RESULT_FILE  (RESULT_FILE - writes to "
         "standard output)";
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
  const bool resultToStandardOutput = args[2] == "-";
  // With the result on standard output, the statuses go with the errors.
  std::ostream& statusOut = resultToStandardOutput ? err : out;

  initbool(state);
  BatchForm form(err);
  const struct {
    Handler handler;
    std::string answer;
  } commands[] = {{Button1Click, args[0]},
                  {Button2Click, args[1]},
                  {Button3Click, resultToStandardOutput ? std::string() : args[2]}};
  for (const auto& command : commands) {
    form.StartCommand(command.answer);
    const bool noError = Dispatch(command.handler, state, form);
    PrintStatuses(form, statusOut);
    if (!noError || !state.GridValid || !state.PointsOk) return BatchFailed;
  }
  return BatchWritten;
}

}  // namespace quorvel
