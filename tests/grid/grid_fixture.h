#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "grid/select_grid.h"
#include "number_text/io_failure.h"
#include "support/fake_form.h"
#include "support/temp_folder.h"
#include "window/dispatch.h"
#include "window/program_state.h"

namespace quorvel::testing {

// The example grid: 50 to 51 north, 10 to 12 east, 3 rows and 3 columns.
inline constexpr const char* ExampleGrid = "50 51 10 12 0.5 1\r\n1 2 3\r\n4 5 6\r\n7 8 9\r\n";

// A program state on the heap after start-up, a fake window and a folder.
class ProgramFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearPendingIoCode();
    initbool(*state);
  }

  // Runs "Select grid" with the dialog answered by this file; false when an
  // error box was shown.
  bool SelectGrid(const std::string& path) {
    form.AnswerNextDialog(path);
    return Dispatch(Button1Click, *state, form);
  }
  bool SelectGridText(std::string_view bytes) {
    return SelectGrid(folder.Write("grid.txt", bytes));
  }

  std::string LastError() const {
    return form.Errors().empty() ? std::string() : form.Errors().back().text;
  }

  std::unique_ptr<ProgramState> state{new ProgramState()};
  FakeForm form;
  TempFolder folder;
};

}  // namespace quorvel::testing
