#include "grid_selection/select_grid.h"

#include <string>

#include "grid/open_grid.h"
#include "number_text/format_fixed.h"
#include "number_text/io_failure.h"
#include "number_text/text_channel.h"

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
void ShowPassedHeader(const GridHeader& header, FormView& form) {
  ShowHeader(header, form);
  form.SetCaption(CaptionRole::GridStatus, "");
  form.SetCaption(CaptionRole::RunStatus, "");
}

}  // namespace

void SelectGrid(ProgramState& state, FormView& form) {
  CloseLeftOpen(state.PointFile, state.PointFileOpen);
  CloseLeftOpen(state.OutputFile, state.OutputFileOpen);

  std::string fileName = "*.*";
  if (!form.ExecuteDialog(DialogRole::GridFile, fileName)) return;
  ++state.GridLoads;
  // A grid too large for memory is refused before any of its values is read;
  // the grid loaded before then stays loaded, as if it had not been chosen.
  const bool wasValid = state.GridValid;
  const std::string previousName = state.GridFileName;
  form.SetCaption(CaptionRole::GridStatus, NotAValidGridFile);
  state.GridValid = false;
  state.GridStatus.clear();
  state.GridFileProblem.clear();
  state.GridFileName = fileName;
  form.SetCaption(CaptionRole::GridFileName, state.GridFileName);

  GridOpenOptions options;
  options.lookUpInPlace = state.LookUpGridFilesInPlace;
  // A text grid's header is shown as soon as it has passed its rules.
  options.headerPassed = [&form](const GridHeader& header) { ShowPassedHeader(header, form); };
  try {
    state.Grid = OpenGrid(state.GridFileName, options);
  } catch (const GridOpenError& error) {
    if (error.Kind() == GridOpenFailure::TooLarge) {
      state.GridValid = wasValid;
      state.GridFileName = previousName;
      if (wasValid) {
        form.SetCaption(CaptionRole::GridFileName, previousName);
        form.SetCaption(CaptionRole::GridStatus, "");
      }
      throw;
    }
    state.GridStatus = error.Status();
    if (!error.Status().empty()) form.SetCaption(CaptionRole::GridStatus, error.Status());
    if (error.BoundsRefused()) ShowUnknownHeader(form);
    if (!error.ToldByStatus()) throw;
    state.GridFileProblem = error.what();
    return;
  }
  state.GridValid = true;
  ShowPassedHeader(state.Grid.OuterNodes(), form);
}

}  // namespace quorvel
