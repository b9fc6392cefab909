#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "map/contours.h"
#include "map/map_scene.h"

namespace quorvel {

// A rectangle of pixels within the map frame (x right, y down).
struct LabelBox {
  double left = 0, top = 0, width = 0, height = 0;
  bool Overlaps(const LabelBox& other) const;
  bool Inside(double frameWidth, double frameHeight) const;
};

// How wide a text is drawn, in pixels, in the font the painter uses; and
// the font's height. The painter measures; the placing is the map's own.
struct TextMeasure {
  std::function<double(const std::string&)> width;
  double height = 12;
};

// A point's name where it is drawn: its box (the text's, baseline at its
// bottom less the font's descent, as the painter draws it) beside the mark.
struct PlacedName {
  std::size_t point;  // in scene.points
  LabelBox box;
};

// The named points' names, each beside its mark where it overlaps no other
// name, no other point's mark and not the frame's edge: tried to the right of
// the mark, then to the left, above and below; a name that fits nowhere is
// left out. Points are placed in their order, the first ones first. The
// boxes placed are added to taken (what later labels must keep clear of).
std::vector<PlacedName> PlaceNames(const MapScene& scene, const TextMeasure& measure,
                                   std::vector<LabelBox>& taken);

// A contour line's value written along it: its middle, the angle of the line
// there (radians, the text's baseline turned clockwise from the x axis; kept
// within a quarter turn, so that no label is upside down), and the box that
// holds it whatever its angle.
struct ContourLabel {
  std::size_t line;  // in the scene's contours
  PixelPoint middle;
  double angle = 0;
  LabelBox box;
};

// A few places along each line for its value, a long line's about every
// spacing pixels of its length, a line shorter than a few labels' widths
// none: each where the text overlaps nothing taken (names, other labels)
// and lies inside the frame; places that would overlap are skipped.
std::vector<ContourLabel> PlaceContourLabels(const std::vector<ContourLine>& lines,
                                             double frameWidth, double frameHeight,
                                             const TextMeasure& measure, double spacing,
                                             std::vector<LabelBox>& taken);

}  // namespace quorvel
