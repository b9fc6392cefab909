#pragma once

#include <string>

namespace quorvel {

// The window's captions that the handlers and the layout name, by what each
// tells. The values stand for nothing else: form/form_controls.h alone maps
// them to the form's own label numbers.
enum class CaptionRole {
  North,             // the grid's northern bound
  South,             // its southern bound
  West,              // its western bound
  East,              // its eastern bound
  LatStep,           // its latitude step
  LonStep,           // its longitude step
  GridFileName,      // the grid file chosen
  GridStatus,        // "not a valid grid file", or empty
  KeyboardHeading,   // "Input from keyboard"
  FileHeading,       // "Input from file"
  PointFileName,     // the point file chosen
  ResultFileName,    // the result file named
  LatitudeHeading,   // "Latitude"
  LongitudeHeading,  // "Longitude"
  KeyboardValue,     // the value at the keyboard's point
  AreaHeading,       // "Area ... grid spacing"
  RunStatus,         // how the latest run into a result file went
  PointStatus,       // "not a valid point file", or empty
  ValueHeading,      // "Grid Value"
  UnitsHeading,      // "Deg min sec"
  // Beside the stored layout's: the point the boxes give, each coordinate
  // resolved as degrees, minutes and seconds with its hemisphere and as
  // decimal degrees, or empty while its boxes give none.
  ResolvedLatitude,
  ResolvedLongitude,
};

// The six boxes of the keyboard entry (form/form_controls.h numbers them).
enum class BoxRole { LatDegrees, LonDegrees, LatMinutes, LonMinutes, LatSeconds, LonSeconds };

// The file dialogs: the grid file and the point file to open, the result
// file to save.
enum class DialogRole { GridFile, PointFile, ResultFile };

// The window as the handlers see it: all they need of it, so that the same
// handlers run in the window, in the batch command and in tests.
class FormView {
 public:
  virtual ~FormView() = default;

  // Shows the text (8-bit characters) in the label at once.
  virtual void SetCaption(CaptionRole label, const std::string& caption) = 0;
  // The current contents of the edit box.
  virtual std::string EditText(BoxRole edit) = 0;
  // Shows the file dialog with fileName in its name box. True when the user
  // confirmed a name, which is then in fileName as a full path; false when the
  // user cancelled.
  virtual bool ExecuteDialog(DialogRole dialog, std::string& fileName) = 0;
  // A modal error box with the stop icon and one OK button.
  virtual void ShowError(const std::string& text, const std::string& title) = 0;
};

}  // namespace quorvel
