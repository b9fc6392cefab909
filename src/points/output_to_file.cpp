/*
 * Looks up the grid value of each point in the loaded table and writes those inside the grid as
 * fixed-width text lines. The command gets a file name from the dialog, refuses one that names an
 * input, writes the file, and then turns two flags, NoneInside and SomeOutside, into the status
 * text. The same line can also be built in memory, without a file channel.
 */
#include "points/output_to_file.h"

#include "number_text/format_fixed.h"
#include "os/same_file.h"
#include "program/dispatch.h"
#include "program/status_report.h"
#include "text_files/io_failure.h"

namespace quorvel {

namespace {

// A result at or below this gets no line in the result file. It lies above
// the outside value, so that value never passes; it is not the keyboard
// entry's limit, which lies lower.
constexpr float ResultFileOutsideLimit = -9.0e8f;

void WriteResultLine(TextChannel& file, const PointEntry& point, float value) {
  WriteText(file, "  ");
  WriteText(file, point.Name);
  WriteNumber(file, point.Lat, 11, 5);
  WriteNumber(file, point.Lon, 11, 5);
  WriteNumber(file, point.Value, 10, 3);
  WriteNumber(file, value, 10, 3);
  WriteLineEnd(file);
  CheckIo();
}

// Points.Line follows the loop, so when a step throws it still holds the one-based number of the
// point at hand.
void WriteResultFile(ProgramState& state) {
  AssignName(state.Result.File, state.Result.FileName);
  OpenWrite(state.Result.File);
  CheckIo();
  for (std::int32_t k = 0; k < state.Points.Count; ++k) {
    state.Points.Line = k + 1;
    const PointEntry& point = state.Points[k];
    const GridValue v = state.Grid.Loaded.ValueAt(point.Lat, point.Lon, state.Grid.Method);
    if (GetsAResultLine(v)) {
      WriteResultLine(state.Result.File, point, v.value);
      state.Result.NoneInside = false;
    } else {
      state.Result.SomeOutside = true;
    }
  }
  // The check after closing makes a failure to close count as a failed run too.
  CloseChannel(state.Result.File);
  CheckIo();
}

}  // namespace

void RefuseAnInputAsResult(const ProgramState& state) {
  RefuseAnInputAsOutput(state, state.Result.FileName, "result file");
}

// Compares the output with both inputs in turn and throws at the first match, so the grid file is
// the one named when both would match.
void RefuseAnInputAsOutput(const ProgramState& state, const std::string& output, const char* what) {
  const struct {
    const std::string& name;
    const char* what;
  } inputs[] = {{state.Grid.FileName, "grid file"}, {state.Points.FileName, "point file"}};
  for (const auto& input : inputs) {
    // An empty name is the standard input, told by the open file itself.
    const bool same =
        input.name.empty() ? NamesTheStandardInput(output) : NameTheSameFile(output, input.name);
    if (same) {
      const std::string inputName =
          input.name.empty() ? std::string("read from standard input") : input.name;
      throw CommandRefused(std::string("The ") + what + " " + output + " is the " + input.what +
                           " " + inputName + "; choose another name");
    }
  }
}

// The comparison is strict: a value of exactly -9.0e8 gets no line, while -8.9e8 does.
bool GetsAResultLine(const GridValue& lookup) {
  return lookup.HasValue() && lookup.value > ResultFileOutsideLimit;
}

// With a ten-character name and numbers that fit their widths, a line is 2 + 10 + 11 + 11 + 10 +
// 10 = 54 characters, then CR LF.
void AppendResultLine(std::string& out, std::string_view name, float lat, float lon, float value,
                      float interpolated) {
  out += "  ";
  out += name;
  AppendFixed(out, lat, 11, 5);
  AppendFixed(out, lon, 11, 5);
  AppendFixed(out, value, 10, 3);
  AppendFixed(out, interpolated, 10, 3);
  out += "\r\n";
}

void OutputToFile(ProgramState& state, FormView& form) {
  std::string fileName = "*.*";
  if (!form.ExecuteDialog(DialogRole::ResultFile, fileName)) return;
  state.Result.FileOpen = true;
  // Starts true and is cleared by the first line written, so it also stays true when nothing is
  // run.
  state.Result.NoneInside = true;
  state.Result.SomeOutside = false;
  state.Result.FileName = fileName;
  form.SetCaption(CaptionRole::ResultFileName, state.Result.FileName);

  if (state.Grid.Valid && state.Points.Ok) {
    ShowStatus(state, form, CaptionRole::RunStatus, "");
    RefuseAnInputAsResult(state);
    // A run that fails in any way leaves the old result file as it was.
    try {
      WriteResultFile(state);
    } catch (...) {
      DiscardWrite(state.Result.File);
      throw;
    }
  }

  // Each later status replaces an earlier one.
  if (state.Result.SomeOutside)
    ShowStatus(state, form, CaptionRole::RunStatus, "Some points outside grid area");
  // With every point outside, both flags are set and this text replaces the one before.
  if (state.Result.NoneInside)
    ShowStatus(state, form, CaptionRole::RunStatus, "No points inside grid area");
  if (!state.Points.Ok) {
    ShowStatus(state, form, CaptionRole::RunStatus, "no point file selected");
    ShowStatus(state, form, CaptionRole::PointStatus, "not a valid pointfile");
  }
  // Stands last, so a missing grid is what shows when the point file is missing too.
  if (!state.Grid.Valid) ShowStatus(state, form, CaptionRole::RunStatus, "no valid grid selected");
  state.Result.FileOpen = false;
}

}  // namespace quorvel
