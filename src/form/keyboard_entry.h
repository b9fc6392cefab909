#pragma once

#include <string>
#include <string_view>

#include "program/dispatch.h"
#include "program/form_view.h"
#include "program/program_state.h"

namespace quorvel {

// The change handlers of the six edit boxes: each converts its box's text,
// recomputes the point's latitude or longitude in decimal degrees and, while
// a grid is loaded and both coordinates are valid, shows the interpolated
// value in Label15 (or "point outside grid").
void LatDegreesChanged(ProgramState& state, FormView& form);  // latitude degrees
void LonDegreesChanged(ProgramState& state, FormView& form);  // longitude degrees
void LatMinutesChanged(ProgramState& state, FormView& form);  // latitude minutes
void LonMinutesChanged(ProgramState& state, FormView& form);  // longitude minutes
void LatSecondsChanged(ProgramState& state, FormView& form);  // latitude seconds
void LonSecondsChanged(ProgramState& state, FormView& form);  // longitude seconds

// Run after "Select grid" has chosen a grid file, whether the grid loaded
// or was refused, and after the interpolation method was changed. Once a box has been changed since
// start-up, Label15 shows the keyboard entry's value again, as a change of a box would, for the
// grid now loaded; with no grid loaded, or a coordinate that is not valid, it is emptied to its
// start-up look, so that it never keeps a value of a grid that is gone. Before any box has been
// changed, it is left as it is.
void RefreshKeyboardValue(ProgramState& state, FormView& form);

// Beside the boxes: each coordinate they resolve to, or nothing while its
// boxes give none.
void ShowResolvedPoint(const ProgramState& state, FormView& form);

// How a box's text reads by the number rules, for the window to show it: a
// text that is not wholly a number (nor blank) still gives a value, the
// digits read before the first character that does not fit ("46,5" reads
// 46); the box then shows a red frame and this tooltip, so that nobody is
// misled silently. The value computed is the handlers' own, unchanged.
struct BoxReading {
  bool wholeNumber = true;
  std::string tooltip;  // empty for a whole number
};
BoxReading ReadBoxText(std::string_view text);

// The change handler of an edit box.
inline Handler BoxChangeHandler(BoxRole edit) {
  switch (edit) {
    case BoxRole::LatDegrees:
      return LatDegreesChanged;
    case BoxRole::LonDegrees:
      return LonDegreesChanged;
    case BoxRole::LatMinutes:
      return LatMinutesChanged;
    case BoxRole::LonMinutes:
      return LonMinutesChanged;
    case BoxRole::LatSeconds:
      return LatSecondsChanged;
    case BoxRole::LonSeconds:
      break;
  }
  return LonSecondsChanged;
}

}  // namespace quorvel
