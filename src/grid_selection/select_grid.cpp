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
  form.SetCaption(LabelId::Label2, FormatFixed(header.south, 8, 2));
  form.SetCaption(LabelId::Label1, FormatFixed(header.north, 8, 2));
  form.SetCaption(LabelId::Label3, FormatFixed(header.west, 8, 2));
  form.SetCaption(LabelId::Label4, FormatFixed(header.east, 8, 2));
  form.SetCaption(LabelId::Label5, FormatFixed(header.latStep, 8, 3));
  form.SetCaption(LabelId::Label6, FormatFixed(header.lonStep, 8, 3));
}

void ShowUnknownHeader(FormView& form) {
  for (LabelId label : {LabelId::Label1, LabelId::Label2, LabelId::Label3, LabelId::Label4,
                        LabelId::Label5, LabelId::Label6}) {
    form.SetCaption(label, Unknown);
  }
}

// The header shown, and the statuses of a grid that is being loaded.
void ShowPassedHeader(const GridHeader& header, FormView& form) {
  ShowHeader(header, form);
  form.SetCaption(LabelId::Label8, "");
  form.SetCaption(LabelId::Label17, "");
}

}  // namespace

void Button1Click(ProgramState& state, FormView& form) {
  CloseLeftOpen(state.PointFile, state.PointFileOpen);
  CloseLeftOpen(state.OutputFile, state.OutputFileOpen);

  std::string fileName = "*.*";
  if (!form.ExecuteDialog(DialogId::OpenDialog1, fileName)) return;
  ++state.GridLoads;
  // A grid too large for memory is refused before any of its values is read;
  // the grid loaded before then stays loaded, as if it had not been chosen.
  const bool wasValid = state.GridValid;
  const std::string previousName = state.GridFileName;
  form.SetCaption(LabelId::Label8, NotAValidGridFile);
  state.GridValid = false;
  state.GridStatus.clear();
  state.GridFileProblem.clear();
  state.GridFileName = fileName;
  form.SetCaption(LabelId::Label7, state.GridFileName);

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
        form.SetCaption(LabelId::Label7, previousName);
        form.SetCaption(LabelId::Label8, "");
      }
      throw;
    }
    state.GridStatus = error.Status();
    if (!error.Status().empty()) form.SetCaption(LabelId::Label8, error.Status());
    if (error.BoundsRefused()) ShowUnknownHeader(form);
    if (!error.ToldByStatus()) throw;
    state.GridFileProblem = error.what();
    return;
  }
  state.GridValid = true;
  ShowPassedHeader(state.Grid.OuterNodes(), form);
}

}  // namespace quorvel
