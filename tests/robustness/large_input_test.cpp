// Inputs at and beyond the system's limits: none crashes, hangs or allocates
// without bound.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "grid/interpolate.h"
#include "points/select_point_file.h"
#include "support/program_fixture.h"

namespace quorvel {
namespace {

using testing::ExampleGrid;
using testing::ProgramFixture;

TEST_F(ProgramFixture, ATokenOf10MegabytesIsReadIn64CharacterPieces) {
  std::string grid = "50 51 10 12 0.5 1\r\n" + std::string(10 << 20, '1');
  EXPECT_FALSE(SelectGridText(grid));  // 64 ones are beyond a 32-bit float
  EXPECT_EQ(LastError(), "Floating point overflow.");
  grid = "50 51 10 12 0.5 1\r\n" + std::string(10 << 20, '.');
  EXPECT_FALSE(SelectGridText(grid));
  EXPECT_EQ(LastError(), "Invalid numeric input.");
  EXPECT_FALSE(state->Grid.Valid);
}

TEST_F(ProgramFixture, APointNameOf1Megabyte) {
  form.AnswerNextDialog(folder.Write("points.txt", std::string(1 << 20, 'n') + " 1 2 3\r\n"));
  EXPECT_FALSE(Dispatch(quorvel::SelectPointFile, *state, form));
  EXPECT_EQ(LastError(), "Invalid numeric input.");
  // The name fails; the rest of it reads as numbers, zeros here.
  form.AnswerNextDialog(folder.Write("points.txt", std::string(1 << 20, '0') + " 1 2 3\r\n"));
  EXPECT_TRUE(Dispatch(quorvel::SelectPointFile, *state, form));
  EXPECT_FALSE(state->Points.Ok);
  EXPECT_EQ(state->Points[0].Name.size(), 255u);
}

// Every value of a full grid at the limits of a 32-bit float.
TEST_F(ProgramFixture, AFullGridOfExtremeValues) {
  const std::string path = folder.File("extreme.grd");
  {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("0 29.99 0 29.99 0.01 0.01\r\n", file);
    const char* values[] = {"3.4028235e38 ", "-3.4028235e38 ", "1.4e-45 ", "-1.4e-45 "};
    for (int r = 0; r < 3000; ++r) {
      for (int c = 0; c < 3000; ++c) std::fputs(values[(r + c) % 4], file);
      std::fputs("\r\n", file);
    }
    std::fclose(file);
  }
  ASSERT_TRUE(SelectGrid(path));
  ASSERT_TRUE(state->Grid.Valid);
  EXPECT_EQ(state->Grid.Loaded.Rows(), 3000);
  EXPECT_EQ(state->Grid.Loaded.Columns(), 3000);
  EXPECT_EQ(state->Grid.Loaded.Node(1, 3000), 3.4028235e38f);
  EXPECT_EQ(state->Grid.Loaded.Node(3000, 1), 1.4e-45f);
  EXPECT_EQ(state->Grid.Loaded.Node(2, 3000), -3.4028235e38f);
  for (float lat : {0.0f, 0.004f, 12.345f, 29.99f}) {
    for (float lon : {0.0f, 7.777f, 29.985f}) {
      const GridValue v = state->Grid.Loaded.ValueAt(lat, lon);
      EXPECT_TRUE(v.HasValue() && std::isfinite(v.value)) << lat << " " << lon;
    }
  }
}

}  // namespace
}  // namespace quorvel
