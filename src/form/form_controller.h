#pragma once

#include <functional>

#include "program/dispatch.h"
#include "program/form_view.h"
#include "program/program_state.h"

namespace quorvel {

// What every window does with its controls' events, so that each window only
// forwards them: runs the command, looks the keyboard's point up again when
// the grid or the method changed, and tells the views of the state (the map)
// after every command.
class FormController {
 public:
  FormController(ProgramState& state, FormView& form) : state_(state), form_(form) {}

  // Told after every command, whatever it did.
  void OnStateChanged(std::function<void()> changed) { changed_ = std::move(changed); }

  // A command, run to its end; false when an error was shown.
  bool Run(Handler handler);
  // The command of button number `index` from 0, in the order of the
  // layout's ButtonCaptions: "Select grid", "Select point file", "Output to
  // file".
  void ButtonClicked(int index);
  // The change handler of a box.
  void BoxChanged(BoxRole box);
  // The Method choice, by its place in the list of methods.
  void MethodChosen(int index);

 private:
  ProgramState& state_;
  FormView& form_;
  std::function<void()> changed_;
};

}  // namespace quorvel
