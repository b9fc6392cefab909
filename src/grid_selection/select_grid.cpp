#include "grid_selection/select_grid.h"

#include <string>

#include "grid/open_grid.h"
#include "number_text/format_fixed.h"
#include "program/status_report.h"
#include "text_files/io_failure.h"
#include "text_files/text_channel.h"

namespace quorvel {

namespace {

const char* const Unknown = " ?";

// Closes a channel that an error left open. A flag set before an open that
// failed leaves nothing to close, and is passed over.
void CloseLeftOpen(TextChannel& channel, bool& openFlag) {
  if (!openFlag) return;
  if (IsOpen(channel)) {
    CloseChannel(channel);
    CheckIo();
  }
  openFlag = false;
}

void ShowHeader(const GridHeader& header, FormView& form) {
  form.SetCaption(CaptionRole::South, FormatFixed(header.south, 8, 2));
  form.SetCaption(CaptionRole::North, FormatFixed(header.north, 8, 2));
  form.SetCaption(CaptionRole::West, FormatFixed(header.west, 8, 2));
  form.SetCaption(CaptionRole::East, FormatFixed(header.east, 8, 2));
  form.SetCaption(CaptionRole::LatStep, FormatFixed(header.latStep, 8, 3));
  form.SetCaption(CaptionRole::LonStep, FormatFixed(header.lonStep, 8, 3));
}

void ShowUnknownHeader(FormView& form) {
  for (CaptionRole label : {CaptionRole::North, CaptionRole::South, CaptionRole::West,
                            CaptionRole::East, CaptionRole::LatStep, CaptionRole::LonStep}) {
    form.SetCaption(label, Unknown);
  }
}

// The header shown, and the statuses of a grid that is being loaded.
void ShowPassedHeader(const GridHeader& header, ProgramState& state, FormView& form) {
  ShowHeader(header, form);
  ShowStatus(state, form, CaptionRole::GridStatus, "");
  ShowStatus(state, form, CaptionRole::RunStatus, "");
}

}  // namespace

void SelectGrid(ProgramState& state, FormView& form) {
  CloseLeftOpen(state.Points.File, state.Points.FileOpen);
  CloseLeftOpen(state.Result.File, state.Result.FileOpen);

  std::string fileName = "*.*";
  if (!form.ExecuteDialog(DialogRole::GridFile, fileName)) return;
  ++state.Grid.Loads;
  // A grid too large for memory is refused before any of its values is read;
  // the grid loaded before then stays loaded, as if it had not been chosen.
  const bool wasValid = state.Grid.Valid;
  const std::string previousName = state.Grid.FileName;
  form.SetCaption(CaptionRole::GridStatus, NotAValidGridFile);
  state.Grid.Valid = false;
  state.Grid.Problem.clear();
  state.Grid.FileName = fileName;
  form.SetCaption(CaptionRole::GridFileName, state.Grid.FileName);

  GridOpenOptions options;
  options.lookUpInPlace = state.Grid.LookUpInPlace;
  options.band = state.Grid.Band;
  // A text grid's header is shown as soon as it has passed its rules.
  options.headerPassed = [&state, &form](const GridHeader& header) {
    ShowPassedHeader(header, state, form);
  };
  try {
    state.Grid.Loaded = OpenGrid(state.Grid.FileName, options);
  } catch (const GridOpenError& error) {
    if (error.Kind() == GridOpenFailure::TooLarge) {
      state.Grid.Valid = wasValid;
      state.Grid.FileName = previousName;
      if (wasValid) {
        form.SetCaption(CaptionRole::GridFileName, previousName);
        form.SetCaption(CaptionRole::GridStatus, "");
      }
      throw;
    }
    // A file that could not be read, or a grid too large for memory, is no
    // grid that is not valid: only the caption says so, as it did since the
    // choice.
    state.Report.GridStatus = error.Status();
    if (!error.Status().empty()) form.SetCaption(CaptionRole::GridStatus, error.Status());
    if (error.BoundsRefused()) ShowUnknownHeader(form);
    if (!error.ToldByStatus()) throw;
    state.Grid.Problem = error.what();
    return;
  }
  state.Grid.Valid = true;
  ShowPassedHeader(state.Grid.Loaded.OuterNodes(), state, form);
}

}  // namespace quorvel
