#include "support/fake_form.h"

#include <stdexcept>

namespace quorvel::testing {

std::string StartupCaption(LabelId label) {
  switch (label) {
    case LabelId::Label1:
      return "  fi 2";
    case LabelId::Label2:
      return "  fi 1";
    case LabelId::Label3:
      return "  la 1";
    case LabelId::Label4:
      return "  la 2";
    case LabelId::Label5:
      return "  d fi";
    case LabelId::Label6:
      return "  d la";
    case LabelId::Label7:
      return "no grid selected";
    case LabelId::Label11:
      return "no file selected";
    case LabelId::Label12:
      return "no file specified";
    case LabelId::Label15:
      return std::string(18, ' ');
    default:
      return "";
  }
}

void FakeForm::SetCaption(LabelId label, const std::string& caption) {
  captions_[label] = caption;
  log_.emplace_back(label, caption);
  const auto hook = hooks_.find(label);
  if (hook != hooks_.end()) {
    const std::function<void()> action = std::move(hook->second);
    hooks_.erase(hook);
    action();
  }
}

std::string FakeForm::EditText(EditId edit) { return edits_[edit]; }

bool FakeForm::ExecuteDialog(DialogId dialog, std::string& fileName) {
  dialogCalls_.push_back({dialog, fileName});
  if (answers_.empty()) throw std::logic_error("a dialog ran with no answer scripted");
  std::optional<std::string> answer = answers_.front();
  answers_.pop_front();
  if (!answer) return false;
  fileName = *answer;
  return true;
}

void FakeForm::ShowError(const std::string& text, const std::string& title) {
  errors_.push_back({text, title});
}

void FakeForm::AnswerNextDialog(std::optional<std::string> fileName) {
  answers_.push_back(std::move(fileName));
}

std::string FakeForm::Caption(LabelId label) const {
  const auto found = captions_.find(label);
  return found == captions_.end() ? StartupCaption(label) : found->second;
}

}  // namespace quorvel::testing
