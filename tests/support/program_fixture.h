#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "grid_selection/select_grid.h"
#include "points/output_to_file.h"
#include "points/select_point_file.h"
#include "program/dispatch.h"
#include "program/program_state.h"
#include "support/fake_form.h"
#include "support/grid_fixture.h"
#include "support/temp_folder.h"
#include "text_files/io_failure.h"

namespace quorvel::testing {

// The example point file, and a 2 x 2 grid whose nodes are its first two
// points, with 12.3456 at the first and -0.5 at the second; the third point
// lies outside it. The result lines these give.
inline constexpr const char* ExamplePoints =
    "P1 45.5 15.25 100.0\r\n"
    "   BASE-07 44.125 16.5 -3.2 tower north\r\n"
    "LONGNAME_1234 46 14 0\r\n";
inline constexpr const char* NodeGrid =
    "44.125 45.5 15.25 16.5 1.375 1.25\r\n12.3456 1\r\n2 -0.5\r\n";
inline constexpr const char* ExampleLines =
    "          P1   45.50000   15.25000   100.000    12.346\r\n"
    "     BASE-07   44.12500   16.50000    -3.200    -0.500\r\n";

// A program state on the heap after start-up, a fake window and a folder.
class ProgramFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearPendingIoCode();
    ResetAtStartUp(*state);
  }

  // Runs "Select grid" with the dialog answered by this file; false when an
  // error box was shown.
  bool SelectGrid(const std::string& path) {
    form.AnswerNextDialog(path);
    return Dispatch(quorvel::SelectGrid, *state, form);
  }
  bool SelectGridText(std::string_view bytes) {
    return SelectGrid(folder.Write("grid.txt", bytes));
  }

  // Runs "Select point file" on a file with these bytes.
  bool SelectPoints(std::string_view bytes) {
    form.AnswerNextDialog(folder.Write("points.txt", bytes));
    return Dispatch(quorvel::SelectPointFile, *state, form);
  }
  // Runs "Output to file" into the named file.
  bool OutputTo(const std::string& path) {
    form.AnswerNextDialog(path);
    return Dispatch(quorvel::OutputToFile, *state, form);
  }

  // The lookup at a point of the loaded grid, as the result file and the
  // keyboard entry compare it: the outside value outside, a NaN for no data.
  float At(float lat, float lon) const {
    return ValueOrOutside(state->Grid.Loaded.ValueAt(lat, lon));
  }

  std::string LastError() const {
    return form.Errors().empty() ? std::string() : form.Errors().back().text;
  }

  std::unique_ptr<ProgramState> state{new ProgramState()};
  FakeForm form;
  TempFolder folder;
};

}  // namespace quorvel::testing
