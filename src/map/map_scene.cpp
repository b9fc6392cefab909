#include "map/map_scene.h"

#include <cmath>
#include <cstdio>

#include "grid/grid_summary.h"
#include "number_text/float_failure.h"

namespace quorvel {

namespace {

constexpr int LeftRoom = 58, RightRoom = 96, TopRoom = 12, BottomRoom = 30;
constexpr double LeastLineGap = 60;  // pixels

// Round steps, in degrees, from a second to 90 degrees.
constexpr double Steps[] = {1 / 3600.0,  2 / 3600.0, 5 / 3600.0, 10 / 3600.0, 15 / 3600.0,
                            30 / 3600.0, 1 / 60.0,   2 / 60.0,   5 / 60.0,    10 / 60.0,
                            15 / 60.0,   0.5,        1,          2,           5,
                            10,          15,         30,         45,          90};

double StepFor(double degreesPerPixel) {
  for (double step : Steps) {
    if (step / degreesPerPixel >= LeastLineGap) return step;
  }
  return 180;
}

std::string ValueLabel(double value, double span) {
  const int decimals = span >= 100 ? 0 : span >= 10 ? 1 : span >= 1 ? 2 : 3;
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace

MapFrame PlotFrame(int width, int height) {
  MapFrame frame;
  frame.left = LeftRoom;
  frame.top = TopRoom;
  frame.width = std::max(width - LeftRoom - RightRoom, 1);
  frame.height = std::max(height - TopRoom - BottomRoom, 1);
  return frame;
}

ValueRange LoadedGridRange(const ProgramState& state) {
  if (!state.GridValid) return {};
  const GridSummary summary = SummarizeGrid(state.Grid);
  return {summary.minimum, summary.maximum};
}

GeoBox MapContents(const ProgramState& state) {
  GeoBox box;
  if (state.GridValid) {
    // The bounds the lookups use: a seam column's eastern edge included.
    const GridHeader& bounds = state.Grid.Bounds();
    box.Include(bounds.fi1, bounds.la1);
    box.Include(bounds.fi2, bounds.la2);
  }
  for (std::int32_t k = 1; k <= state.PointCount; ++k) {
    box.Include(state.Points.Lat(k), state.Points.Lon(k));
  }
  return box;
}

void ShadeGrid(const LoadedGrid& grid, const MapView& view, const ValueRange& range, Rgb* pixels) {
  for (int y = 0; y < view.height; ++y) {
    const auto lat = static_cast<float>(view.LatAt(y + 0.5));
    Rgb* row = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(view.width);
    for (int x = 0; x < view.width; ++x) {
      const auto lon = static_cast<float>(view.LonAt(x + 0.5));
      Rgb colour = NoDataGrey;
      try {
        const GridValue v = grid.ValueAt(lat, lon);
        if (v.kind == GridValue::Kind::Outside) {
          colour = MapBackground;
        } else if (v.HasValue()) {
          colour = ValueColour(v.value, range.minimum, range.maximum);
        }
      } catch (const FloatFailure&) {
        // A lookup that fails (infinite values meeting) shows as no data.
      }
      row[x] = colour;
    }
  }
}

std::string AngleLabel(double degrees, double step) {
  const bool negative = degrees < 0;
  const long seconds = std::lround(std::fabs(degrees) * 3600);
  const long d = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
  char text[48];
  const char* sign = negative && seconds != 0 ? "-" : "";
  if (step >= 1) {
    std::snprintf(text, sizeof text, "%s%ld\u00B0", sign, d);
  } else if (step >= 1 / 60.0 - 1e-12) {
    std::snprintf(text, sizeof text, "%s%ld\u00B0%02ld'", sign, d, m);
  } else {
    std::snprintf(text, sizeof text, "%s%ld\u00B0%02ld'%02ld\"", sign, d, m, s);
  }
  return text;
}

std::vector<GraticuleLine> Graticule(const MapView& view) {
  std::vector<GraticuleLine> lines;
  const double step = StepFor(view.degreesPerPixel);
  const double west = view.LonAt(0), east = view.LonAt(view.width);
  for (double k = std::ceil(west / step); k * step <= east && lines.size() < 200; ++k) {
    lines.push_back({true, view.XOf(k * step), AngleLabel(k * step, step)});
  }
  const double south = std::max(view.LatAt(view.height), -90.0);
  const double north = std::min(view.LatAt(0), 90.0);
  for (double k = std::ceil(south / step); k * step <= north && lines.size() < 400; ++k) {
    lines.push_back({false, view.YOf(k * step), AngleLabel(k * step, step)});
  }
  return lines;
}

MapScene BuildScene(const ProgramState& state, const MapView& view, const ValueRange& range,
                    int width, int height) {
  MapScene scene;
  scene.width = width;
  scene.height = height;
  scene.frame = PlotFrame(width, height);
  scene.view = view;
  if (!state.GridValid) scene.message = "no grid loaded";
  scene.graticule = Graticule(view);

  if (state.GridValid && !std::isnan(range.minimum)) {
    const double span = static_cast<double>(range.maximum) - range.minimum;
    for (int k = 0; k <= 4; ++k) {
      scene.colourBar.push_back({k / 4.0, ValueLabel(range.minimum + span * k / 4, span)});
    }
  }
  auto inside = [&state](float lat, float lon) {
    if (!state.GridValid) return false;
    try {
      return state.Grid.ValueAt(lat, lon).kind != GridValue::Kind::Outside;
    } catch (const FloatFailure&) {
      return true;  // inside, where infinite values meet
    }
  };
  if (state.LatValid && state.LonValid) {
    scene.crosshair = MapPoint{view.XOf(state.KeyLon), view.YOf(state.KeyLat), true};
  }
  for (std::int32_t k = 1; k <= state.PointCount; ++k) {
    const float lat = state.Points.Lat(k), lon = state.Points.Lon(k);
    scene.points.push_back({view.XOf(lon), view.YOf(lat), inside(lat, lon)});
  }
  return scene;
}

}  // namespace quorvel
