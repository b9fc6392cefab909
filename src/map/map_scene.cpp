#include "map/map_scene.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>

#include "grid/grid_summary.h"
#include "map/colour_bar_caption.h"
#include "map/step_label.h"
#include "number_text/float_failure.h"

namespace quorvel {

namespace {

constexpr int LeftRoom = 58, RightRoom = 96, TopRoom = 26, BottomRoom = 30;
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

// A round step for about four to six ticks over the span: 1, 2, 2.5 or 5
// times a power of ten.
double TickStep(double span) {
  const double magnitude = std::pow(10.0, std::floor(std::log10(span / 4)));
  for (const double factor : {1.0, 2.0, 2.5, 5.0}) {
    if (span / (factor * magnitude) <= 6) return factor * magnitude;
  }
  return 10 * magnitude;
}

}  // namespace

std::vector<ColourBarTick> ColourBarTicks(const ValueRange& range) {
  const double minimum = range.minimum, maximum = range.maximum;
  if (!(maximum > minimum)) {
    // One value over the whole grid: one colour, one tick.
    char text[48];
    std::snprintf(text, sizeof text, "%.3f", minimum);
    return {{0.5, text}};
  }
  const double span = maximum - minimum, step = TickStep(span);
  std::vector<ColourBarTick> ticks;
  for (double k = std::ceil(minimum / step - 1e-9); k * step <= maximum + step * 1e-9; ++k) {
    ticks.push_back({(k * step - minimum) / span, StepLabel(k * step, step)});
  }
  return ticks;
}

void PointLook(std::int64_t count, double& radius, double& opacity) {
  // 4 pixels up to a hundred points, a pixel less for each tenfold more, down
  // to one; beyond a thousand, fainter as they grow in number.
  const double tens = count > 100 ? std::log10(static_cast<double>(count) / 100) : 0;
  radius = std::max(1.0, 4 - tens);
  opacity = count > 1000 ? std::max(0.15, 1 - 0.35 * std::log10(count / 1000.0)) : 1;
}

MapFrame PlotFrame(int width, int height, double scale) {
  const auto scaled = [scale](int room) { return static_cast<int>(std::lround(room * scale)); };
  MapFrame frame;
  frame.left = scaled(LeftRoom);
  frame.top = scaled(TopRoom);
  frame.width = std::max(width - scaled(LeftRoom) - scaled(RightRoom), 1);
  frame.height = std::max(height - scaled(TopRoom) - scaled(BottomRoom), 1);
  return frame;
}

ValueRange LoadedGridRange(const ProgramState& state) {
  if (!state.Grid.Valid) return {};
  const GridSummary summary = SummarizeGrid(state.Grid.Loaded);
  return {summary.minimum, summary.maximum};
}

double MapLongitude(const ProgramState& state, double lon) {
  return state.Grid.Valid && std::isfinite(lon) ? state.Grid.Loaded.LongitudeInSpan(lon) : lon;
}

double ShownLongitude(const ProgramState& state, double lon) {
  if (!std::isfinite(lon)) return lon;
  const double wrapped = lon - 360 * std::floor((lon + 180) / 360);
  if (state.Grid.Valid) {
    // A grid whose lookups take a longitude as it is (the text format), or a
    // region across 180 that its file gives past it, shows its own.
    const GridHeader& bounds = state.Grid.Loaded.Bounds();
    if (!state.Grid.Loaded.WrapsLongitude() ||
        (bounds.east - bounds.west < 359.999 && (bounds.east > 180 || bounds.west < -180))) {
      for (const double turn : {0.0, 360.0, -360.0}) {
        if (wrapped + turn >= bounds.west && wrapped + turn <= bounds.east) return wrapped + turn;
      }
    }
  }
  return wrapped;
}

MapFrame GlobeFrame(const MapFrame& plot, const MapView& view, MapView& drawn) {
  // The globe's extent in the view's pixels.
  const double top = std::max(0.0, view.YOf(90)),
               bottom = std::min(1.0 * view.height, view.YOf(-90));
  const double turn = 360 * view.lonScale / view.degreesPerPixel;
  const double left = turn < view.width ? (view.width - turn) / 2 : 0;
  const double right = turn < view.width ? left + turn : view.width;
  MapFrame frame = plot;
  frame.left = plot.left + static_cast<int>(std::lround(left));
  frame.top = plot.top + static_cast<int>(std::lround(top));
  frame.width =
      std::max(1, static_cast<int>(std::lround(right)) - static_cast<int>(std::lround(left)));
  frame.height =
      std::max(1, static_cast<int>(std::lround(bottom)) - static_cast<int>(std::lround(top)));
  drawn = view;
  drawn.width = frame.width;
  drawn.height = frame.height;
  // The same pixels: the drawn view's middle is where the part's middle was.
  drawn.centreLat = view.LatAt(frame.top - plot.top + frame.height / 2.0);
  drawn.centreLon = view.LonAt(frame.left - plot.left + frame.width / 2.0);
  return frame;
}

GeoBox MapContents(const ProgramState& state) {
  GeoBox box;
  if (state.Grid.Valid) {
    // The bounds the lookups use: a seam column's eastern edge included.
    const GridHeader& bounds = state.Grid.Loaded.Bounds();
    box.Include(bounds.south, bounds.west);
    box.Include(bounds.north, bounds.east);
  }
  for (std::int32_t k = 0; k < state.Points.Count; ++k) {
    box.Include(state.Points[k].Lat, MapLongitude(state, state.Points[k].Lon));
  }
  return box;
}

ValueRange ShadeGrid(const LoadedGrid& grid, InterpolationMethod method, const MapView& view,
                     const ValueRange& gridRange, ColourSpan span, Rgb* pixels, Palette palette,
                     std::vector<float>* samples) {
  // Each pixel is looked up once: its value is kept in its own place, as the
  // bits of a float (NaN for no data, infinity outside the grid, which no
  // lookup gives), until the span of the colours is known.
  const std::size_t count =
      static_cast<std::size_t>(view.width) * static_cast<std::size_t>(view.height);
  float minimum = INFINITY, maximum = -INFINITY;
  for (int y = 0; y < view.height; ++y) {
    const auto lat = static_cast<float>(view.LatAt(y + 0.5));
    Rgb* row = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(view.width);
    for (int x = 0; x < view.width; ++x) {
      float value = NAN;  // a lookup that fails (infinite values meeting) shows as no data
      try {
        const GridValue v = grid.ValueAt(lat, static_cast<float>(view.LonAt(x + 0.5)), method);
        if (v.kind == GridValue::Kind::Outside) value = INFINITY;
        if (v.HasValue()) {
          value = v.value;
          minimum = std::min(minimum, value);
          maximum = std::max(maximum, value);
        }
      } catch (const FloatFailure&) {
      }
      row[x] = std::bit_cast<Rgb>(value);
    }
  }
  // The view's own values, where it shows any.
  ValueRange range =
      span == ColourSpan::View && minimum <= maximum ? ValueRange{minimum, maximum} : gridRange;
  PaletteSpan(palette, range.minimum, range.maximum);
  if (samples != nullptr) samples->resize(count);
  for (std::size_t k = 0; k < count; ++k) {
    const auto value = std::bit_cast<float>(pixels[k]);
    if (samples != nullptr) (*samples)[k] = value;
    pixels[k] = std::isinf(value)   ? MapBackground
                : std::isnan(value) ? NoDataGrey
                                    : ValueColour(value, range.minimum, range.maximum, palette);
  }
  return range;
}

std::string AngleLabel(double degrees, double step, Axis axis) {
  // A longitude as a map reader knows it: within 180 degrees east or west.
  if (axis == Axis::Longitude) degrees -= 360 * std::round(degrees / 360);
  const long seconds = std::lround(std::fabs(degrees) * 3600);
  const long d = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
  // No hemisphere on the equator, the prime meridian and the 180th meridian.
  const char* hemisphere = "";
  if (seconds != 0 && !(axis == Axis::Longitude && seconds == 180 * 3600)) {
    hemisphere = axis == Axis::Latitude ? (degrees < 0 ? "S" : "N") : (degrees < 0 ? "W" : "E");
  }
  char text[48];
  if (step >= 1) {
    std::snprintf(text, sizeof text, "%ld\u00B0%s", d, hemisphere);
  } else if (step >= 1 / 60.0 - 1e-12) {
    std::snprintf(text, sizeof text, "%ld\u00B0%02ld'%s", d, m, hemisphere);
  } else {
    std::snprintf(text, sizeof text, "%ld\u00B0%02ld'%02ld\"%s", d, m, s, hemisphere);
  }
  return text;
}

std::vector<GraticuleLine> Graticule(const MapView& view, double scale) {
  std::vector<GraticuleLine> lines;
  // Meridians as far apart in pixels as parallels: their step in degrees is
  // larger by the longitude's scale.
  const double meridianStep = StepFor(view.degreesPerPixel * scale / view.lonScale);
  const double step = StepFor(view.degreesPerPixel * scale);
  const double west = view.LonAt(0), east = std::min(view.LonAt(view.width), west + 360 - 1e-9);
  const double south = std::max(view.LatAt(view.height), -90.0);
  const double north = std::min(view.LatAt(0), 90.0);
  // Meridians run from pole to pole, never into the bands beyond them.
  const double top = std::max(0.0, view.YOf(north)),
               bottom = std::min(1.0 * view.height, view.YOf(south));
  for (double k = std::ceil(west / meridianStep); k * meridianStep <= east && lines.size() < 200;
       ++k) {
    lines.push_back({true, view.XOf(k * meridianStep),
                     AngleLabel(k * meridianStep, meridianStep, Axis::Longitude), top, bottom});
  }
  for (double k = std::ceil(south / step); k * step <= north && lines.size() < 400; ++k) {
    lines.push_back({false, view.YOf(k * step), AngleLabel(k * step, step, Axis::Latitude)});
  }
  return lines;
}

MapScene BuildScene(const ProgramState& state, const MapView& view, const ValueRange& range,
                    int width, int height, bool names, const std::optional<MapFrame>& frame) {
  MapScene scene;
  scene.width = width;
  scene.height = height;
  scene.frame = frame ? *frame : PlotFrame(width, height);
  scene.view = view;
  if (!state.Grid.Valid) scene.message = "no grid loaded";
  // The grid file's name without its folders, so that a saved picture says
  // what it shows.
  if (state.Grid.Valid) {
    const std::size_t slash = state.Grid.FileName.find_last_of("/\\");
    scene.title =
        slash == std::string::npos ? state.Grid.FileName : state.Grid.FileName.substr(slash + 1);
  }
  scene.graticule = Graticule(view);

  if (state.Grid.Valid && !std::isnan(range.minimum)) {
    scene.colourBar = ColourBarTicks(range);
    scene.colourBarCaption = ColourBarCaption(state);
  }
  auto kind = [&state](float lat, float lon) {
    if (!state.Grid.Valid) return MapPoint::Kind::Outside;
    try {
      switch (state.Grid.Loaded.ValueAt(lat, lon, state.Grid.Method).kind) {
        case GridValue::Kind::Outside:
          return MapPoint::Kind::Outside;
        case GridValue::Kind::NoData:
          return MapPoint::Kind::NoData;
        case GridValue::Kind::Value:
          break;
      }
    } catch (const FloatFailure&) {
      // inside, where infinite values meet
    }
    return MapPoint::Kind::Inside;
  };
  // A longitude in the turn about the view's middle, where the map shows
  // it: a point at -179.9 beside a view of 180 east.
  auto placed = [&](double lon) {
    lon = MapLongitude(state, lon);
    return view.XOf(lon - 360 * std::round((lon - view.centreLon) / 360));
  };
  if (state.Keyboard.LatValid && state.Keyboard.LonValid) {
    scene.crosshair = MapPoint{placed(state.Keyboard.KeyLon), view.YOf(state.Keyboard.KeyLat), "",
                               MapPoint::Kind::Inside};
  }
  PointLook(state.Points.Count, scene.pointRadius, scene.pointOpacity);
  for (std::int32_t k = 0; k < state.Points.Count; ++k) {
    const float lat = state.Points[k].Lat, lon = state.Points[k].Lon;
    std::string name;
    if (names && state.Points.Count <= MostNamedPoints) {
      const std::string& raw = state.Points[k].Name;
      const std::size_t first = raw.find_first_not_of(' ');
      if (first != std::string::npos)
        name = raw.substr(first, raw.find_last_not_of(' ') + 1 - first);
    }
    scene.points.push_back({placed(lon), view.YOf(lat), std::move(name), kind(lat, lon)});
  }
  return scene;
}

std::string StepLabel(double value, double step) {
  int decimals = 0;
  while (decimals < 6 && std::fabs(step * std::pow(10.0, decimals) -
                                   std::round(step * std::pow(10.0, decimals))) > 1e-9) {
    ++decimals;
  }
  if (std::fabs(value) < step * 1e-9) value = 0;  // no "-0"
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace quorvel
