#include "form/window_placement.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// The map window (800 x 640) beside a main window of 923 x 659.
TEST(WindowPlacement, BesideTheMainWindowWhereTheScreenAllows) {
  const struct {
    ScreenRect main, screen;
    ScreenPoint placed;
  } cases[] = {
      // Room on the right: there, level with the main window.
      {{100, 50, 923, 659}, {0, 0, 2560, 1440}, {1031, 50}},
      // Room only on the left.
      {{1600, 50, 923, 659}, {0, 0, 2560, 1440}, {792, 50}},
      // Room on neither side: as far right as the screen allows, which has
      // more room on that side.
      {{100, 50, 923, 659}, {0, 0, 1600, 900}, {800, 50}},
      // More room on the left: as far left as the screen allows.
      {{600, 50, 923, 659}, {0, 0, 1600, 900}, {0, 50}},
      // Low on the screen: moved up to stay on it.
      {{100, 600, 923, 659}, {0, 0, 2560, 1000}, {1031, 360}},
      // A second screen to the left of the first, and a taskbar on top.
      {{-1800, 40, 923, 659}, {-1920, 30, 1920, 1050}, {-869, 40}},
      // A screen smaller than the window: its top-left corner.
      {{0, 0, 923, 659}, {0, 0, 640, 480}, {0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlaceBeside(c.main, 800, 640, c.screen), c.placed)
        << c.main.left << "," << c.main.top << " on " << c.screen.width << "x" << c.screen.height;
  }
}

}  // namespace
}  // namespace quorvel
