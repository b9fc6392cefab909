// The real EGM96 15' geoid of Debian's proj-data, read as GTX, against PROJ's
// cct with vgridshift on the same file, at 1000 random points. Skipped where
// proj-bin or proj-data is not installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "support/cct_check.h"
#include "support/grid_fixture.h"

namespace quorvel {
namespace {

constexpr const char* Egm96 = "/usr/share/proj/egm96_15.gtx";

class Egm96Test : public testing::GridFixture {};

TEST_F(Egm96Test, AgreesWithProjWithinHalfAMillimetre) {
  if (::access(Egm96, R_OK) != 0 || !testing::CctAvailable()) {
    GTEST_SKIP() << "needs proj-bin and proj-data";
  }
  const LoadedGrid grid = Open(Egm96);
  EXPECT_EQ(grid.Format(), GridFormat::Gtx);
  // Longitudes beyond -180..180 too: they are brought into the grid's span.
  const double worst =
      testing::ExpectAgreesWithCct(grid, Egm96, folder.Path(), 1000, 96, -90, 90, -200, 380);
  std::printf("largest difference from cct: %.6f m\n", worst);
}

}  // namespace
}  // namespace quorvel
