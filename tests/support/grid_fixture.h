#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "grid/loaded_grid.h"
#include "grid/open_grid.h"
#include "support/temp_folder.h"
#include "text_files/io_failure.h"

namespace quorvel::testing {

// The example grid: 50 to 51 north, 10 to 12 east, 3 rows and 3 columns.
inline constexpr const char* ExampleGrid = "50 51 10 12 0.5 1\r\n1 2 3\r\n4 5 6\r\n7 8 9\r\n";

// A lookup as the keyboard entry and the result file compare it with their
// limits: the outside value outside the grid, a NaN for no data.
inline float At(const LoadedGrid& grid, float lat, float lon) {
  return ValueOrOutside(grid.ValueAt(lat, lon));
}

// Grid files written into a fresh folder and opened as every caller opens
// them, with OpenGrid. A file that does not open raises its GridOpenError,
// which fails the test with its message.
class GridFixture : public ::testing::Test {
 protected:
  void SetUp() override { ClearPendingIoCode(); }

  LoadedGrid Open(const std::string& path, const GridOpenOptions& options = {}) const {
    return OpenGrid(path, options);
  }
  // Each file gets a name of its own: a grid looked up where it lies must
  // not have its file rewritten under it.
  std::string WriteFile(std::string_view extension, std::string_view bytes) {
    return folder.Write("grid" + std::to_string(++files_) + "." + std::string(extension), bytes);
  }
  LoadedGrid OpenText(std::string_view bytes, const GridOpenOptions& options = {}) {
    return Open(WriteFile("txt", bytes), options);
  }
  LoadedGrid OpenGtx(std::string_view bytes, const GridOpenOptions& options = {}) {
    return Open(WriteFile("gtx", bytes), options);
  }

  TempFolder folder;

 private:
  int files_ = 0;
};

}  // namespace quorvel::testing
