#include "map/map_labels.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

bool LabelBox::Overlaps(const LabelBox& other) const {
  return left < other.left + other.width && other.left < left + width &&
         top < other.top + other.height && other.top < top + height;
}

bool LabelBox::Inside(double frameWidth, double frameHeight) const {
  return left >= 0 && top >= 0 && left + width <= frameWidth && top + height <= frameHeight;
}

namespace {

bool Clear(const LabelBox& box, const std::vector<LabelBox>& taken) {
  return std::none_of(taken.begin(), taken.end(),
                      [&box](const LabelBox& other) { return box.Overlaps(other); });
}

}  // namespace

std::vector<PlacedName> PlaceNames(const MapScene& scene, const TextMeasure& measure,
                                   std::vector<LabelBox>& taken) {
  // Points are named only when few; many unnamed ones need no boxes.
  const bool anyName = std::any_of(scene.points.begin(), scene.points.end(),
                                   [](const MapPoint& point) { return !point.name.empty(); });
  if (!anyName) return {};
  const double frameWidth = scene.frame.width, frameHeight = scene.frame.height;
  const double r = scene.pointRadius, gap = 3 * scene.scale, h = measure.height;
  // Every mark is kept clear, the name's own too.
  std::vector<LabelBox> marks;
  for (const MapPoint& point : scene.points) {
    marks.push_back({point.x - r, point.y - r, 2 * r, 2 * r});
  }
  std::vector<PlacedName> placed;
  for (std::size_t k = 0; k < scene.points.size(); ++k) {
    const MapPoint& point = scene.points[k];
    if (point.name.empty()) continue;
    const double w = measure.width(point.name);
    const LabelBox sides[4] = {
        {point.x + r + gap, point.y - h / 2, w, h},      // right
        {point.x - r - gap - w, point.y - h / 2, w, h},  // left
        {point.x - w / 2, point.y - r - gap - h, w, h},  // above
        {point.x - w / 2, point.y + r + gap, w, h},      // below
    };
    for (const LabelBox& box : sides) {
      if (box.Inside(frameWidth, frameHeight) && Clear(box, taken) && Clear(box, marks)) {
        placed.push_back({k, box});
        taken.push_back(box);
        break;
      }
    }
  }
  return placed;
}

namespace {

// Where along a polyline a given length from its start lies, and the
// direction there, averaged over a stretch of the given length so that a
// label follows the line's course rather than its last pixel's step.
bool PointAlong(const std::vector<PixelPoint>& points, double at, double stretch, PixelPoint& where,
                double& angle) {
  auto pointAt = [&points](double length, PixelPoint& out) {
    for (std::size_t k = 1; k < points.size(); ++k) {
      const double dx = points[k].x - points[k - 1].x, dy = points[k].y - points[k - 1].y;
      const double piece = std::hypot(dx, dy);
      if (length <= piece && piece > 0) {
        out = {points[k - 1].x + dx * length / piece, points[k - 1].y + dy * length / piece};
        return true;
      }
      length -= piece;
    }
    return false;
  };
  PixelPoint before, after;
  if (!pointAt(at, where) || !pointAt(std::max(at - stretch / 2, 0.0), before) ||
      !pointAt(at + stretch / 2, after)) {
    return false;
  }
  angle = std::atan2(after.y - before.y, after.x - before.x);
  // Never upside down: a label reads from left to right.
  constexpr double Quarter = 1.5707963267948966;
  if (angle > Quarter) angle -= 2 * Quarter;
  if (angle < -Quarter) angle += 2 * Quarter;
  return true;
}

double LengthOf(const std::vector<PixelPoint>& points) {
  double length = 0;
  for (std::size_t k = 1; k < points.size(); ++k) {
    length += std::hypot(points[k].x - points[k - 1].x, points[k].y - points[k - 1].y);
  }
  return length;
}

}  // namespace

std::vector<ContourLabel> PlaceContourLabels(const std::vector<ContourLine>& lines,
                                             double frameWidth, double frameHeight,
                                             const TextMeasure& measure, double spacing,
                                             std::vector<LabelBox>& taken) {
  std::vector<ContourLabel> labels;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const ContourLine& line = lines[k];
    const double w = measure.width(line.label), h = measure.height;
    const double length = LengthOf(line.points);
    if (length < 3 * w) continue;  // too short to carry its value readably
    // As many places as the spacing gives, at least one, spread evenly along
    // the line, their ends kept clear of the line's ends.
    const int count = std::max(1, static_cast<int>(length / spacing));
    for (int n = 0; n < count; ++n) {
      const double at = length * (n + 0.5) / count;
      ContourLabel label{k, {}, 0, {}};
      if (!PointAlong(line.points, at, w, label.middle, label.angle)) continue;
      // The box that holds the turned text, with a little room around it.
      const double c = std::fabs(std::cos(label.angle)), s = std::fabs(std::sin(label.angle));
      const double bw = w * c + h * s + 2, bh = w * s + h * c + 2;
      label.box = {label.middle.x - bw / 2, label.middle.y - bh / 2, bw, bh};
      if (!label.box.Inside(frameWidth, frameHeight) || !Clear(label.box, taken)) continue;
      taken.push_back(label.box);
      labels.push_back(label);
    }
  }
  return labels;
}

}  // namespace quorvel
