#pragma once

#include <string>

namespace quorvel {

enum class LabelId {
  Label1 = 1,
  Label2,
  Label3,
  Label4,
  Label5,
  Label6,
  Label7,
  Label8,
  Label9,
  Label10,
  Label11,
  Label12,
  Label13,
  Label14,
  Label15,
  Label16,
  Label17,
  Label18,
  Label19,
  Label20
};

enum class EditId { Edit1 = 1, Edit2, Edit3, Edit4, Edit5, Edit6 };

enum class DialogId { OpenDialog1, OpenDialog2, SaveDialog1 };

// The window as the handlers see it: all they need of it, so that the same
// handlers run in the window, in the batch command and in tests.
class FormView {
 public:
  virtual ~FormView() = default;

  // Shows the text (8-bit characters) in the label at once.
  virtual void SetCaption(LabelId label, const std::string& caption) = 0;
  // The current contents of the edit box.
  virtual std::string EditText(EditId edit) = 0;
  // Shows the file dialog with fileName in its name box. True when the user
  // confirmed a name, which is then in fileName as a full path; false when the
  // user cancelled.
  virtual bool ExecuteDialog(DialogId dialog, std::string& fileName) = 0;
  // A modal error box with the stop icon and one OK button.
  virtual void ShowError(const std::string& text, const std::string& title) = 0;
};

}  // namespace quorvel
