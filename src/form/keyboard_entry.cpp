#include "form/keyboard_entry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "form/caption_text.h"
#include "number_text/float_failure.h"
#include "number_text/format_fixed.h"
#include "number_text/parse_number.h"

namespace quorvel {

namespace {

// 1/60 and 1/3600 as the nearest extended values.
constexpr Extended OneSixtieth = 0x8888888888888889p-69L;
constexpr Extended OneThirtySixHundredth = 0x91A2B3C4D5E6F809p-75L;

// A value below this is shown as outside the grid. It lies above the outside
// value and well below the result file's limit, so the keyboard shows grid
// values that a result file would leave out.
constexpr float KeyboardOutsideLimit = -8.0e9f;
const char* const OutsideText = "point outside grid";
const char* const NoDataText = "no data at point";

enum class Axis { Latitude, Longitude };

struct KeyBox {
  BoxRole edit;
  Axis axis;
  double KeyboardValues::*part;
};

constexpr KeyBox KeyBoxes[] = {
    {BoxRole::LatDegrees, Axis::Latitude, &KeyboardValues::LatDeg},
    {BoxRole::LatMinutes, Axis::Latitude, &KeyboardValues::LatMin},
    {BoxRole::LatSeconds, Axis::Latitude, &KeyboardValues::LatSec},
    {BoxRole::LonDegrees, Axis::Longitude, &KeyboardValues::LonDeg},
    {BoxRole::LonMinutes, Axis::Longitude, &KeyboardValues::LonMin},
    {BoxRole::LonSeconds, Axis::Longitude, &KeyboardValues::LonSec},
};

// At or below " " by the order of unsigned character codes: the empty text,
// one space, and every text that starts with a control character.
bool IsBlank(std::string_view text) {
  const std::string_view blank = " ";
  return !std::lexicographical_compare(
      blank.begin(), blank.end(), text.begin(), text.end(),
      [](char a, char b) { return static_cast<unsigned char>(a) < static_cast<unsigned char>(b); });
}

// ((minutes x 1/60) + degrees) + (seconds x 1/3600), in extended precision in
// the order of the brackets, stored as a double.
double Coordinate(double degrees, double minutes, double seconds) {
  const Extended sum = CheckedAdd(CheckedAdd(CheckedMul(minutes, OneSixtieth), degrees),
                                  CheckedMul(seconds, OneThirtySixHundredth));
  return StoreDouble(sum);
}

// The value at the keyboard's point, its coordinates rounded to 32-bit floats,
// by the method chosen.
float ValueAtKeyPoint(const ProgramState& state) {
  return ValueOrOutside(state.Grid.Loaded.ValueAt(
      StoreSingle(state.Keyboard.KeyLat), StoreSingle(state.Keyboard.KeyLon), state.Grid.Method));
}

// The value at the keyboard's point in Label15, or the words for a point
// outside the grid or next to a node with no data.
void ShowKeyValue(ProgramState& state, FormView& form) {
  std::string shown = FormatFixed(ValueAtKeyPoint(state), 10, 3);
  // A second lookup on purpose: the outside test keeps its own call; a lookup is pure.
  const float tested = ValueAtKeyPoint(state);
  if (!(tested >= KeyboardOutsideLimit)) shown = OutsideText;
  if (std::isnan(tested)) shown = NoDataText;
  form.SetCaption(CaptionRole::KeyboardValue, shown);
}

void EditChange(ProgramState& state, FormView& form, const KeyBox& box) {
  state.Keyboard.BoxChanged = true;
  const bool latitude = box.axis == Axis::Latitude;
  std::string& text = latitude ? state.Keyboard.LatText : state.Keyboard.LonText;
  text = form.EditText(box.edit);

  ParsedNumber parsed = ParseNumber(text);
  state.Keyboard.*box.part = StoreDouble(parsed.value);
  if (IsBlank(text)) {
    state.Keyboard.*box.part = 0;
    parsed.errorPos = 0;
  }
  const bool converted = parsed.errorPos == 0;
  if (converted) {
    if (latitude) {
      state.Keyboard.KeyLat =
          Coordinate(state.Keyboard.LatDeg, state.Keyboard.LatMin, state.Keyboard.LatSec);
    } else {
      state.Keyboard.KeyLon =
          Coordinate(state.Keyboard.LonDeg, state.Keyboard.LonMin, state.Keyboard.LonSec);
    }
  }
  (latitude ? state.Keyboard.LatValid : state.Keyboard.LonValid) = converted;

  if (state.Grid.Valid && state.Keyboard.LatValid && state.Keyboard.LonValid)
    ShowKeyValue(state, form);
}

void EditChange(ProgramState& state, FormView& form, BoxRole edit) {
  for (const KeyBox& box : KeyBoxes) {
    if (box.edit == edit) EditChange(state, form, box);
  }
}

}  // namespace

BoxReading ReadBoxText(std::string_view text) {
  if (IsBlank(text)) return {};
  const ParsedNumber parsed = ParseNumber(text);
  if (parsed.errorPos == 0) return {};
  char value[40];
  std::snprintf(value, sizeof value, "%.15g", static_cast<double>(parsed.value));
  return {false, "\u201C" + std::string(text) + "\u201D is read as " + value};
}

void RefreshKeyboardValue(ProgramState& state, FormView& form) {
  if (!state.Keyboard.BoxChanged) return;
  if (state.Grid.Valid && state.Keyboard.LatValid && state.Keyboard.LonValid) {
    ShowKeyValue(state, form);
  } else {
    form.SetCaption(CaptionRole::KeyboardValue, std::string(18, ' '));  // as at start-up
  }
}

void ShowResolvedPoint(const ProgramState& state, FormView& form) {
  const KeyboardValues& keyboard = state.Keyboard;
  form.SetCaption(CaptionRole::ResolvedLatitude,
                  keyboard.LatValid ? ResolvedCoordinateText(keyboard.KeyLat, true) : "");
  form.SetCaption(CaptionRole::ResolvedLongitude,
                  keyboard.LonValid ? ResolvedCoordinateText(keyboard.KeyLon, false) : "");
}

void LatDegreesChanged(ProgramState& state, FormView& form) {
  EditChange(state, form, BoxRole::LatDegrees);
}
void LonDegreesChanged(ProgramState& state, FormView& form) {
  EditChange(state, form, BoxRole::LonDegrees);
}
void LatMinutesChanged(ProgramState& state, FormView& form) {
  EditChange(state, form, BoxRole::LatMinutes);
}
void LonMinutesChanged(ProgramState& state, FormView& form) {
  EditChange(state, form, BoxRole::LonMinutes);
}
void LatSecondsChanged(ProgramState& state, FormView& form) {
  EditChange(state, form, BoxRole::LatSeconds);
}
void LonSecondsChanged(ProgramState& state, FormView& form) {
  EditChange(state, form, BoxRole::LonSeconds);
}

}  // namespace quorvel
