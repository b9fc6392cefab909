#include "form/form_controller.h"

#include <cstdint>

#include "form/keyboard_entry.h"
#include "grid/interpolation_methods.h"
#include "grid_selection/select_grid.h"
#include "points/output_to_file.h"
#include "points/select_point_file.h"

namespace quorvel {

namespace {

constexpr Handler ButtonCommands[] = {SelectGrid, SelectPointFile, OutputToFile};
// The file each command is at, for its error box.
std::string GridFile(const ProgramState& state) { return state.Grid.FileName; }
std::string PointFile(const ProgramState& state) { return state.Points.FileName; }
std::string ResultFile(const ProgramState& state) { return state.Result.FileName; }
constexpr std::string (*ButtonFiles[])(const ProgramState&) = {GridFile, PointFile, ResultFile};

}  // namespace

bool FormController::Run(Handler handler) {
  const bool noError = Dispatch(handler, state_, form_);
  if (changed_) changed_();
  return noError;
}

void FormController::ButtonClicked(int index) {
  const std::uint32_t gridLoads = state_.Grid.Loads;
  Dispatch(ButtonCommands[index], state_, form_, ButtonFiles[index]);
  if (changed_) changed_();
  // A grid chosen, loaded or refused: the keyboard's value is that of the
  // grid now loaded, or none.
  if (state_.Grid.Loads != gridLoads) Run(RefreshKeyboardValue);
}

void FormController::BoxChanged(BoxRole box) {
  Run(BoxChangeHandler(box));
  ShowResolvedPoint(state_, form_);
}

void FormController::MethodChosen(int index) {
  state_.Grid.Method = InterpolationMethods()[static_cast<std::size_t>(index)].method;
  // The keyboard's value and the map, looked up again by the method.
  Run(RefreshKeyboardValue);
}

}  // namespace quorvel
