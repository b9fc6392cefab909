#pragma once

#include <string>

#include "program/form_view.h"

namespace quorvel {

// How the window runs its file dialogs and shows its error boxes: the
// system's own dialogs in the program, a script in tests.
class FormDialogs {
 public:
  virtual ~FormDialogs() = default;
  // As FormView::ExecuteDialog.
  virtual bool Execute(DialogRole dialog, std::string& fileName) = 0;
  // As FormView::ShowError.
  virtual void ShowError(const std::string& text, const std::string& title) = 0;
};

}  // namespace quorvel
