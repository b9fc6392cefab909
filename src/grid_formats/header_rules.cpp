#include "grid_formats/header_rules.h"

#include <cmath>
#include <cstdio>

namespace quorvel {

namespace {

// The extended value nearest to 1.0e-7, which lies above the double nearest to
// it: a spacing written as 1e-7 fails.
constexpr Extended MinSpacing = 1.0e-7L;

// Rounded to the nearest integer as the load rounds it; a size is found too
// large before any conversion to a 32-bit integer could fail.
bool WithinTheLimit(Extended size) { return std::nearbyintl(size) <= MaxGridDim; }

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

// The first of the eight rules the header breaks, in words for the user; empty
// when they all hold. Each comparison is made in extended precision.
std::string BrokenRule(const GridHeader& h) {
  const Extended south = h.south, north = h.north, west = h.west, east = h.east;
  if (!(south > -90)) return "its southern edge " + Number(h.south) + " is not north of -90";
  if (!(south < north)) {
    return "its northern edge " + Number(h.north) + " is not north of its southern edge " +
           Number(h.south);
  }
  if (!(north < 90)) return "its northern edge " + Number(h.north) + " is not south of 90";
  if (!(west > -180)) return "its western edge " + Number(h.west) + " is not east of -180";
  if (!(west < east)) {
    return "its eastern edge " + Number(h.east) + " is not east of its western edge " +
           Number(h.west);
  }
  if (!(east < 360)) return "its eastern edge " + Number(h.east) + " is not west of 360";
  if (!(h.latStep > MinSpacing))
    return "its latitude spacing " + Number(h.latStep) + " is not above 1e-7";
  if (!(h.lonStep > MinSpacing)) {
    return "its longitude spacing " + Number(h.lonStep) + " is not above 1e-7";
  }
  return {};
}

}  // namespace

std::string HeaderProblem(const GridHeader& h) {
  const std::string broken = BrokenRule(h);
  return broken.empty() ? "its edges lie too close together to place points between them" : broken;
}

std::string SpacingWarning(const GridHeader& h) {
  const struct {
    const char* axis;
    double lower, upper, spacing;
  } axes[] = {{"latitude", h.south, h.north, h.latStep}, {"longitude", h.west, h.east, h.lonStep}};
  std::string warning;
  for (const auto& a : axes) {
    const Extended size = GridSizeBeforeRounding(a.lower, a.upper, a.spacing);
    const Extended nodes = std::nearbyintl(size);
    if (std::fabs(static_cast<double>(size - nodes)) <= 1e-6 || nodes < 2) continue;
    const double placed = (a.upper - a.lower) / static_cast<double>(nodes - 1);
    if (!warning.empty()) warning += "; ";
    warning += "its " + std::string(a.axis) + " spacing " + Number(a.spacing) +
               " does not divide its span " + Number(a.upper - a.lower) + ": the " +
               Number(static_cast<double>(nodes)) + " nodes lie " + Number(placed) + " apart";
  }
  return warning;
}

Extended GridSizeBeforeRounding(double lower, double upper, double spacing) {
  return (static_cast<Extended>(upper) - lower) / spacing + 1;
}

HeaderVerdict TestHeader(const GridHeader& h) {
  if (!BrokenRule(h).empty()) return HeaderVerdict::BrokenRules;
  if (static_cast<float>(h.south) == static_cast<float>(h.north) ||
      static_cast<float>(h.west) == static_cast<float>(h.east)) {
    return HeaderVerdict::BrokenRules;
  }
  if (!WithinTheLimit(GridSizeBeforeRounding(h.south, h.north, h.latStep)) ||
      !WithinTheLimit(GridSizeBeforeRounding(h.west, h.east, h.lonStep))) {
    return HeaderVerdict::TooLarge;
  }
  return HeaderVerdict::Valid;
}

}  // namespace quorvel
