#include "points/output_to_file.h"

#include "number_text/format_fixed.h"
#include "number_text/io_failure.h"
#include "os/same_file.h"
#include "program/dispatch.h"

namespace quorvel {

namespace {

// A result at or below this gets no line in the result file. It lies above
// the outside value, so that value never passes; it is not the keyboard
// entry's limit, which lies lower.
constexpr float ResultFileOutsideLimit = -9.0e8f;

void WriteResultLine(TextChannel& file, PointTable& points, std::int32_t k, float value) {
  WriteText(file, "  ");
  WriteText(file, points.Name(k));
  WriteNumber(file, points.Lat(k), 11, 5);
  WriteNumber(file, points.Lon(k), 11, 5);
  WriteNumber(file, points.Value(k), 10, 3);
  WriteNumber(file, value, 10, 3);
  WriteLineEnd(file);
  CheckIo();
}

void WriteResultFile(ProgramState& state) {
  AssignName(state.OutputFile, state.OutputFileName);
  OpenWrite(state.OutputFile);
  CheckIo();
  for (std::int32_t k = 1; k <= state.PointCount; ++k) {
    state.PointLine = k;
    const GridValue v = state.Grid.ValueAt(state.Points.Lat(k), state.Points.Lon(k), state.Method);
    if (GetsAResultLine(v)) {
      WriteResultLine(state.OutputFile, state.Points, k, v.value);
      state.NoneInside = false;
    } else {
      state.SomeOutside = true;
    }
  }
  CloseChannel(state.OutputFile);
  CheckIo();
}

}  // namespace

void RefuseAnInputAsResult(const ProgramState& state) {
  RefuseAnInputAsOutput(state, state.OutputFileName, "result file");
}

void RefuseAnInputAsOutput(const ProgramState& state, const std::string& output, const char* what) {
  const struct {
    const std::string& name;
    const char* what;
  } inputs[] = {{state.GridFileName, "grid file"}, {state.PointFileName, "point file"}};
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

bool GetsAResultLine(const GridValue& lookup) {
  return lookup.HasValue() && lookup.value > ResultFileOutsideLimit;
}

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
  state.OutputFileOpen = true;
  state.NoneInside = true;
  state.SomeOutside = false;
  state.OutputFileName = fileName;
  form.SetCaption(CaptionRole::ResultFileName, state.OutputFileName);

  if (state.GridValid && state.PointsOk) {
    form.SetCaption(CaptionRole::RunStatus, "");
    RefuseAnInputAsResult(state);
    // A run that fails in any way leaves the old result file as it was.
    try {
      WriteResultFile(state);
    } catch (...) {
      DiscardWrite(state.OutputFile);
      throw;
    }
  }

  // Each later status replaces an earlier one.
  if (state.SomeOutside) form.SetCaption(CaptionRole::RunStatus, "Some points outside grid area");
  if (state.NoneInside) form.SetCaption(CaptionRole::RunStatus, "No points inside grid area");
  if (!state.PointsOk) {
    form.SetCaption(CaptionRole::RunStatus, "no point file selected");
    form.SetCaption(CaptionRole::PointStatus, "not a valid pointfile");
  }
  if (!state.GridValid) form.SetCaption(CaptionRole::RunStatus, "no valid grid selected");
  state.OutputFileOpen = false;
}

}  // namespace quorvel
