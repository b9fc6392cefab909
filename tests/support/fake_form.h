#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "program/form_view.h"

namespace quorvel::testing {

// The window as the handlers see it, for tests: it keeps every caption that
// was set, answers dialogs from a script and records the error boxes.
class FakeForm : public FormView {
 public:
  struct DialogCall {
    DialogRole dialog;
    std::string fileNameIn;
  };
  struct ErrorBox {
    std::string text;
    std::string title;
  };

  void SetCaption(CaptionRole label, const std::string& caption) override;
  std::string EditText(BoxRole edit) override;
  bool ExecuteDialog(DialogRole dialog, std::string& fileName) override;
  void ShowError(const std::string& text, const std::string& title) override;

  // The next dialog confirms this name, or is cancelled for std::nullopt.
  void AnswerNextDialog(std::optional<std::string> fileName);
  void SetEditText(BoxRole edit, std::string text) { edits_[edit] = std::move(text); }
  // Runs the action, once, right after the label's caption is next set: a way
  // into the middle of a handler.
  void OnNextCaption(CaptionRole label, std::function<void()> action) {
    hooks_[label] = std::move(action);
  }

  // The label's caption, or its start-up caption when none was set.
  std::string Caption(CaptionRole label) const;
  // Every caption set, in order.
  const std::vector<std::pair<CaptionRole, std::string>>& CaptionLog() const { return log_; }
  const std::vector<DialogCall>& DialogCalls() const { return dialogCalls_; }
  const std::vector<ErrorBox>& Errors() const { return errors_; }

 private:
  std::map<CaptionRole, std::string> captions_;
  std::map<CaptionRole, std::function<void()>> hooks_;
  std::vector<std::pair<CaptionRole, std::string>> log_;
  std::map<BoxRole, std::string> edits_;
  std::deque<std::optional<std::string>> answers_;
  std::vector<DialogCall> dialogCalls_;
  std::vector<ErrorBox> errors_;
};

// The captions the window's labels show at start-up.
std::string StartupCaption(CaptionRole label);

}  // namespace quorvel::testing
