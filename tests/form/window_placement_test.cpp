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

// Windows fitted to small screens and large scales: the main window onto
// the free area, the map beside it as wide as the room there allows.
TEST(WindowPlacement, WindowsFitTheScreensFreeArea) {
  auto same = [](const ScreenRect& a, const ScreenRect& b) {
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
  };
  // 1920 x 1200 at 200 %: 960 x 600, a taskbar of 24 below.
  const ScreenRect scaled{0, 0, 960, 576};
  EXPECT_TRUE(same(FitOnScreen({11, 14, 939, 698}, scaled), {11, 0, 939, 576}));
  EXPECT_TRUE(same(FitOnScreen({500, 300, 400, 300}, scaled), {500, 276, 400, 300}));
  const struct {
    ScreenRect main, screen, map;
  } cases[] = {
      // 1366 x 768: the room on the right is narrower than the map wants
      // but wide enough: the map takes it, clear of the main window.
      {{11, 14, 939, 698}, {0, 0, 1366, 728}, {958, 14, 408, 640}},
      // Room for all of it.
      {{11, 14, 939, 698}, {0, 0, 2560, 1400}, {958, 14, 800, 640}},
      // At 200 %: no room beside; over the main window, as tall as the screen.
      {{11, 0, 939, 576}, {0, 0, 960, 576}, {0, 0, 800, 576}},
  };
  for (const auto& c : cases) {
    const ScreenRect map = FitBeside(c.main, 800, 640, c.screen, 400);
    EXPECT_TRUE(same(map, c.map)) << map.left << "," << map.top << " " << map.width << "x"
                                  << map.height;
  }
}

// The main window's layout at the monitor's scale where the work area holds
// it, else as large as the area allows: at 200 % on 1600 x 1000 (a taskbar
// of 40 below), the form shows whole at about 140 %.
TEST(WindowPlacement, TheMainWindowsScaleFitsTheWorkArea) {
  EXPECT_EQ(FittedDpi(96, {0, 0, 1366, 728}, 16, 39), 96);
  EXPECT_EQ(FittedDpi(192, {0, 0, 2560, 2008}, 16, 39), 192);
  EXPECT_EQ(FittedDpi(192, {0, 0, 1600, 960}, 16, 39), 134);
  EXPECT_EQ(FittedDpi(144, {0, 0, 800, 560}, 16, 39), 75);
  EXPECT_EQ(FittedDpi(96, {0, 0, 200, 100}, 16, 39), 48);
}

}  // namespace
}  // namespace quorvel
