// The real EGM96 15' geoid of Debian's proj-data, read as GTX, against PROJ's
// cct with vgridshift on the same file, at 1000 random points. Skipped where
// proj-bin or proj-data is not installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "grid/interpolate.h"
#include "support/program_fixture.h"

namespace quorvel {
namespace {

constexpr const char* Egm96 = "/usr/share/proj/egm96_15.gtx";

class Egm96Test : public testing::ProgramFixture {};

TEST_F(Egm96Test, AgreesWithProjWithinHalfAMillimetre) {
  if (::access(Egm96, R_OK) != 0 || std::system("cct --version >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "needs proj-bin and proj-data";
  }
  ASSERT_TRUE(SelectGrid(Egm96));
  ASSERT_TRUE(state->GridValid);

  // Longitudes beyond -180..180 too: they are brought into the grid's span.
  std::mt19937_64 random(96);
  std::uniform_real_distribution<double> lat(-90, 90), lon(-200, 380);
  std::vector<std::pair<double, double>> points;
  const std::string input = folder.File("points.cct");
  {
    std::ofstream out(input);
    for (int k = 0; k < 1000; ++k) {
      char line[64];
      std::snprintf(line, sizeof line, "%.6f %.6f", lon(random), lat(random));
      double x, y;
      std::sscanf(line, "%lf %lf", &x, &y);
      points.emplace_back(y, x);
      out << line << " 0\n";
    }
  }
  const std::string command =
      "cct -d 6 +proj=vgridshift +grids=" + std::string(Egm96) + " +multiplier=1 " + input;
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  double worst = 0;
  for (const auto& [y, x] : points) {
    double px, py, height, time;
    ASSERT_EQ(std::fscanf(pipe, "%lf %lf %lf %lf", &px, &py, &height, &time), 4);
    const GridValue lookup = state->Grid.ValueAt(static_cast<float>(y), static_cast<float>(x));
    ASSERT_TRUE(lookup.HasValue()) << y << " " << x;
    const float ours = lookup.value;
    worst = std::max(worst, std::fabs(ours - height));
    EXPECT_NEAR(ours, height, 0.0005) << y << " " << x;
  }
  EXPECT_EQ(::pclose(pipe), 0);
  std::printf("largest difference from cct: %.6f m\n", worst);
}

}  // namespace
}  // namespace quorvel
