#include "map/contours.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <unordered_map>

#include "map/step_label.h"
#include "program/dispatch.h"

namespace quorvel {

namespace {

// A cell's edges, by the sample cell (x, y) they start at: the top edge of a
// cell is the horizontal edge of (x, y), its left edge the vertical one.
// Neighbouring cells name a shared edge alike, which is how pieces are
// joined into lines.
std::uint64_t EdgeId(int x, int y, bool vertical, int width) {
  return (static_cast<std::uint64_t>(y) * static_cast<std::uint64_t>(width + 1) +
          static_cast<std::uint64_t>(x)) *
             2 +
         (vertical ? 1 : 0);
}

struct Piece {
  std::uint64_t from, to;  // edge ids
  PixelPoint a, b;
};

// Joins one level's pieces at their shared edges: each edge a line crosses
// is shared by at most two pieces (one of each cell beside it).
void JoinPieces(const std::vector<Piece>& pieces, ContourLine prototype,
                std::vector<ContourLine>& lines) {
  std::unordered_map<std::uint64_t, std::array<std::size_t, 2>> atEdge;
  atEdge.reserve(pieces.size() * 2);
  constexpr std::size_t None = ~std::size_t{0};
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    for (const std::uint64_t edge : {pieces[k].from, pieces[k].to}) {
      auto [slot, fresh] = atEdge.try_emplace(edge, std::array<std::size_t, 2>{None, None});
      slot->second[slot->second[0] == None ? 0 : 1] = k;
    }
  }
  std::vector<bool> used(pieces.size(), false);
  // The other piece at an edge, if it is not yet in a line.
  auto next = [&](std::uint64_t edge, std::size_t from) {
    const auto& two = atEdge.at(edge);
    const std::size_t other = two[0] == from ? two[1] : two[0];
    return other != None && !used[other] ? other : None;
  };
  // Walks from a piece's end through the pieces after it, adding their far
  // ends; gives the edge it stopped at.
  auto walk = [&](std::size_t piece, std::uint64_t edge, std::vector<PixelPoint>& points) {
    for (std::size_t k = next(edge, piece); k != None; k = next(edge, k)) {
      used[k] = true;
      const bool forward = pieces[k].from == edge;
      points.push_back(forward ? pieces[k].b : pieces[k].a);
      edge = forward ? pieces[k].to : pieces[k].from;
    }
    return edge;
  };
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    if (used[k]) continue;
    used[k] = true;
    ContourLine line = prototype;
    std::vector<PixelPoint> ahead{pieces[k].a, pieces[k].b};
    const std::uint64_t end = walk(k, pieces[k].to, ahead);
    if (end == pieces[k].from && ahead.size() > 2) {
      // Back where it started: a ring (its last point is its first again).
      line.closed = true;
      line.points = std::move(ahead);
    } else {
      std::vector<PixelPoint> behind;
      walk(k, pieces[k].from, behind);
      line.points.assign(behind.rbegin(), behind.rend());
      line.points.insert(line.points.end(), ahead.begin(), ahead.end());
    }
    lines.push_back(std::move(line));
  }
}

}  // namespace

std::vector<ContourLine> TraceContours(const std::vector<float>& samples, int width, int height,
                                       double step) {
  if (!(step > 0) || !std::isfinite(step)) {
    throw CommandRefused("the contours' step must be a positive number");
  }
  double minimum = INFINITY, maximum = -INFINITY;
  for (const float v : samples) {
    if (std::isfinite(v)) {
      minimum = std::min(minimum, static_cast<double>(v));
      maximum = std::max(maximum, static_cast<double>(v));
    }
  }
  std::vector<ContourLine> lines;
  if (!(minimum <= maximum) || width < 2 || height < 2) return lines;
  const double firstK = std::ceil(minimum / step), lastK = std::floor(maximum / step);
  if (lastK - firstK + 1 > static_cast<double>(MostContourLevels)) {
    // The count in full where it is readable, else its magnitude.
    const double count = lastK - firstK + 1;
    char text[200];
    std::snprintf(text, sizeof text,
                  "contours every %g over values from %g to %g would be %.*g levels; at most %zu",
                  step, minimum, maximum, count < 1e9 ? 9 : 3, count, MostContourLevels);
    throw CommandRefused(text);
  }
  if (lastK < firstK) return lines;
  const auto levels = static_cast<std::size_t>(lastK - firstK + 1);
  const auto w = static_cast<std::size_t>(width);
  auto at = [&](int x, int y) {
    return static_cast<double>(
        samples[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)]);
  };

  std::vector<std::vector<Piece>> pieces(levels);
  std::size_t pieceCount = 0;
  for (int y = 0; y + 1 < height; ++y) {
    for (int x = 0; x + 1 < width; ++x) {
      // The corners clockwise from the top left, and where they lie.
      const double v[4] = {at(x, y), at(x + 1, y), at(x + 1, y + 1), at(x, y + 1)};
      if (!std::isfinite(v[0] + v[1] + v[2] + v[3])) continue;
      const PixelPoint p[4] = {
          {x + 0.5, y + 0.5}, {x + 1.5, y + 0.5}, {x + 1.5, y + 1.5}, {x + 0.5, y + 1.5}};
      // Edge k runs from corner k to corner k + 1: top, right, bottom, left.
      const std::uint64_t edges[4] = {EdgeId(x, y, false, width), EdgeId(x + 1, y, true, width),
                                      EdgeId(x, y + 1, false, width), EdgeId(x, y, true, width)};
      const double low = std::min({v[0], v[1], v[2], v[3]});
      const double high = std::max({v[0], v[1], v[2], v[3]});
      for (double k = std::max(std::ceil(low / step), firstK); k * step <= high && k <= lastK;
           ++k) {
        const double level = k * step;
        // A corner at the level counts as above it, so that each edge is
        // crossed or not whichever cell asks.
        bool above[4];
        int count = 0;
        for (int c = 0; c < 4; ++c) count += (above[c] = v[c] >= level) ? 1 : 0;
        if (count == 0 || count == 4) continue;
        int crossed[4], n = 0;
        PixelPoint where[4];
        for (int e = 0; e < 4; ++e) {
          const int c0 = e, c1 = (e + 1) % 4;
          if (above[c0] == above[c1]) continue;
          // Interpolated from the edge's top or left end, as the other cell
          // beside it does, so that the point is the same.
          const bool fromFirst = e < 2;
          const int s = fromFirst ? c0 : c1, t = fromFirst ? c1 : c0;
          const double f = (level - v[s]) / (v[t] - v[s]);
          where[e] = {p[s].x + f * (p[t].x - p[s].x), p[s].y + f * (p[t].y - p[s].y)};
          crossed[n++] = e;
        }
        auto& bucket = pieces[static_cast<std::size_t>(k - firstK)];
        auto add = [&](int e0, int e1) {
          bucket.push_back({edges[e0], edges[e1], where[e0], where[e1]});
          ++pieceCount;
        };
        if (n == 2) {
          add(crossed[0], crossed[1]);
        } else {
          // A saddle: the corners above are joined through the middle when
          // the mean is above, so the lines cut off the two corners below.
          const bool middleAbove = (v[0] + v[1] + v[2] + v[3]) / 4 >= level;
          const bool cutTopLeft = above[0] != middleAbove;
          if (cutTopLeft) {
            add(3, 0);  // around the top-left and bottom-right corners
            add(1, 2);
          } else {
            add(0, 1);  // around the top-right and bottom-left corners
            add(2, 3);
          }
        }
        if (pieceCount > MostContourPieces) {
          char text[160];
          std::snprintf(text, sizeof text,
                        "contours every %g would be too many lines to draw; a larger step", step);
          throw CommandRefused(text);
        }
      }
    }
  }
  for (std::size_t k = 0; k < levels; ++k) {
    if (pieces[k].empty()) continue;
    ContourLine prototype;
    prototype.level = (firstK + static_cast<double>(k)) * step;
    prototype.label = StepLabel(prototype.level, step);
    JoinPieces(pieces[k], std::move(prototype), lines);
    std::vector<Piece>().swap(pieces[k]);
  }
  return lines;
}

}  // namespace quorvel
