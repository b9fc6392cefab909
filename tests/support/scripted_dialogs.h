/*
 * Stands in for the real dialogs: a test queues answers beforehand, Execute uses them up from the
 * front, and the test afterwards inspects the recorded calls and error boxes.
 */
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "program/form_dialogs.h"

namespace quorvel::testing {

// Answers the window's dialogs from a script and keeps its error boxes.
class ScriptedDialogs : public FormDialogs {
 public:
  bool Execute(DialogRole dialog, std::string& fileName) override {
    // Recorded before the answer overwrites fileName, so calls keeps the name the program
    // proposed.
    calls.push_back({dialog, fileName});
    // An exhausted script cancels, just as a queued nullopt does.
    if (answers.empty()) return false;
    std::optional<std::string> answer = answers.front();
    answers.pop_front();
    if (!answer) return false;
    fileName = *answer;
    return true;
  }
  void ShowError(const std::string& text, const std::string& title) override {
    errors.push_back(text);
    titles.push_back(title);
  }

  std::deque<std::optional<std::string>> answers;
  std::vector<std::pair<DialogRole, std::string>> calls;
  std::vector<std::string> errors, titles;
};

}  // namespace quorvel::testing
