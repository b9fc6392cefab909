#include "map/map_lines.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

// Points closer than this in pixels to the last one drawn are left out.
constexpr double Resolution = 0.8;
// The view is cut this many pixels outside its edges, so that a line
// leaving it is not seen to end.
constexpr double Margin = 2;
// No view shows more turns of the globe than this: one zoomed out beyond
// that draws only these (ClampToGlobe keeps views to about two).
constexpr int MostTurns = 8;

// Builds the view's pieces of one line: a segment at a time, each cut to
// the view's rectangle; consecutive visible segments join into one piece.
class LineCutter {
 public:
  LineCutter(std::vector<MapLine>& out, LineKind kind, double left, double top, double right,
             double bottom)
      : out_(out), kind_(kind), left_(left), top_(top), right_(right), bottom_(bottom) {}

  void Segment(PixelPoint a, PixelPoint b) {
    // Liang and Barsky: the part of a..b within the rectangle, as the
    // fractions t0..t1 of the way along it.
    const double dx = b.x - a.x, dy = b.y - a.y;
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - left_, right_ - a.x, a.y - top_, bottom_ - a.y};
    for (int i = 0; i < 4; ++i) {
      if (p[i] == 0) {
        if (q[i] < 0) return Leave();
        continue;
      }
      const double t = q[i] / p[i];
      if (p[i] < 0) {
        t0 = std::max(t0, t);
      } else {
        t1 = std::min(t1, t);
      }
      if (t0 > t1) return Leave();
    }
    const PixelPoint from = t0 > 0 ? PixelPoint{a.x + t0 * dx, a.y + t0 * dy} : a;
    const PixelPoint to = t1 < 1 ? PixelPoint{a.x + t1 * dx, a.y + t1 * dy} : b;
    if (!open_ || t0 > 0) {
      Leave();
      out_.push_back({kind_, {from}});
      open_ = true;
    }
    Add(to);
    if (t1 < 1) Leave();
  }

  // The line ends, or leaves the view: its piece ends at its last point.
  void Leave() {
    if (!open_) return;
    std::vector<PixelPoint>& piece = out_.back().points;
    if (pending_) piece.push_back(skipped_);
    pending_ = open_ = false;
    if (piece.size() < 2) out_.pop_back();
  }

 private:
  void Add(PixelPoint point) {
    const PixelPoint last = out_.back().points.back();
    if (std::fabs(point.x - last.x) < Resolution && std::fabs(point.y - last.y) < Resolution) {
      skipped_ = point;
      pending_ = true;
      return;
    }
    out_.back().points.push_back(point);
    pending_ = false;
  }

  std::vector<MapLine>& out_;
  LineKind kind_;
  double left_, top_, right_, bottom_;
  bool open_ = false, pending_ = false;
  PixelPoint skipped_{0, 0};
};

}  // namespace

std::vector<MapLine> ViewLines(const GeoLines& lines, const MapView& view) {
  std::vector<MapLine> out;
  const double left = -Margin, top = -Margin, right = view.width + Margin,
               bottom = view.height + Margin;
  // The longitudes and latitudes the view spans, with the margin.
  const double westmost = std::min(view.LonAt(left), view.LonAt(right));
  const double eastmost = std::max(view.LonAt(left), view.LonAt(right));
  const double southmost = std::min(view.LatAt(top), view.LatAt(bottom));
  const double northmost = std::max(view.LatAt(top), view.LatAt(bottom));
  if (!std::isfinite(westmost) || !std::isfinite(eastmost) || !std::isfinite(southmost) ||
      !std::isfinite(northmost)) {
    return out;
  }
  for (const GeoLine& line : lines) {
    if (line.north < southmost || line.south > northmost) continue;
    // The whole turns k for which the line, at lon + 360 k, reaches into the
    // view's longitudes.
    const double first = std::ceil((westmost - line.east) / 360);
    const double last = std::min(std::floor((eastmost - line.west) / 360), first + MostTurns - 1);
    for (double k = first; k <= last; ++k) {
      const double shift = 360 * k;
      LineCutter cutter(out, line.kind, left, top, right, bottom);
      PixelPoint previous{view.XOf(line.points[0].lon + shift), view.YOf(line.points[0].lat)};
      for (std::size_t i = 1; i < line.points.size(); ++i) {
        const PixelPoint point{view.XOf(line.points[i].lon + shift), view.YOf(line.points[i].lat)};
        cutter.Segment(previous, point);
        previous = point;
      }
      cutter.Leave();
    }
  }
  return out;
}

}  // namespace quorvel
