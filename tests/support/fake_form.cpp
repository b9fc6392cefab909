/*
 * Stands in for the window in tests: captions, dialog calls and error boxes are recorded, while
 * edit texts and dialog answers come from what the test set beforehand. Answers form a queue, so
 * they must be scripted in the order the dialogs will run. A hook on a caption lets a test act in
 * the middle of the code that sets it.
 */
#include "support/fake_form.h"

#include <stdexcept>

namespace quorvel::testing {

std::string StartupCaption(CaptionRole label) {
  switch (label) {
    case CaptionRole::North:
      return "  fi 2";
    case CaptionRole::South:
      return "  fi 1";
    case CaptionRole::West:
      return "  la 1";
    case CaptionRole::East:
      return "  la 2";
    case CaptionRole::LatStep:
      return "  d fi";
    case CaptionRole::LonStep:
      return "  d la";
    case CaptionRole::GridFileName:
      return "no grid selected";
    case CaptionRole::PointFileName:
      return "no file selected";
    case CaptionRole::ResultFileName:
      return "no file specified";
    case CaptionRole::KeyboardValue:
      return std::string(18, ' ');
    default:
      return "";
  }
}

void FakeForm::SetCaption(CaptionRole label, const std::string& caption) {
  captions_[label] = caption;
  log_.emplace_back(label, caption);
  const auto hook = hooks_.find(label);
  if (hook != hooks_.end()) {
    // The hook leaves the map before it runs, so an action that sets the same caption does not run
    // itself again, and it may register a new hook for that label.
    const std::function<void()> action = std::move(hook->second);
    hooks_.erase(hook);
    action();
  }
}

std::string FakeForm::EditText(BoxRole edit) { return edits_[edit]; }

bool FakeForm::ExecuteDialog(DialogRole dialog, std::string& fileName) {
  dialogCalls_.push_back({dialog, fileName});
  // The call is recorded before this check, so it shows in DialogCalls even when the script has
  // run out.
  if (answers_.empty()) throw std::logic_error("a dialog ran with no answer scripted");
  std::optional<std::string> answer = answers_.front();
  answers_.pop_front();
  // A cancelled dialog uses up its answer and leaves fileName as the caller passed it.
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

std::string FakeForm::Caption(CaptionRole label) const {
  const auto found = captions_.find(label);
  return found == captions_.end() ? StartupCaption(label) : found->second;
}

}  // namespace quorvel::testing
