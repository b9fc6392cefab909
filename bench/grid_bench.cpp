// Opening a 3000 x 3000 grid file with OpenGrid, Interpolate per call, and
// the map's shading of that grid, and of a global grid at 1' (10801 x 21600
// nodes, 0.9 GB of values), into an 800 x 600 view.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_inputs.h"
#include "grid/interpolate.h"
#include "grid/open_grid.h"
#include "map/map_scene.h"

namespace {

const std::string& FullGridFile() {
  static const std::string path = [] {
    const std::string p = "/tmp/quorvel-bench-grid-3000.txt";
    quorvel::bench::WriteGridFile(p, 3000, 3000);
    return p;
  }();
  return path;
}

void BM_OpenGrid3000x3000(benchmark::State& bench) {
  const std::string& path = FullGridFile();
  for (auto _ : bench) {
    try {
      quorvel::LoadedGrid grid = quorvel::OpenGrid(path);
      benchmark::DoNotOptimize(grid);
    } catch (const quorvel::GridOpenError& error) {
      bench.SkipWithError(error.Described().c_str());
      break;
    }
  }
}
BENCHMARK(BM_OpenGrid3000x3000)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The 3000 x 3000 grid, opened once, as the map finds it loaded.
const quorvel::ProgramState& FullGrid() {
  static const std::unique_ptr<quorvel::ProgramState> state = [] {
    auto opened = std::make_unique<quorvel::ProgramState>();
    opened->Grid.Loaded = quorvel::OpenGrid(FullGridFile());
    opened->Grid.Valid = true;
    return opened;
  }();
  return *state;
}

// Per lookup, bilinear (argument 0) or bicubic (1), at random points.
void BM_Interpolate(benchmark::State& bench) {
  const quorvel::LoadedGrid& grid = FullGrid().Grid.Loaded;
  std::mt19937 random(5);
  std::uniform_real_distribution<float> lat(10.0f, 40.0f), lon(0.0f, 30.0f);
  std::vector<std::pair<float, float>> points(1 << 16);
  for (auto& p : points) p = {lat(random), lon(random)};
  std::size_t i = 0;
  const auto lookup = bench.range(0) == 0 ? quorvel::Interpolate : quorvel::InterpolateBicubic;
  for (auto _ : bench) {
    const auto [pointLat, pointLon] = points[i++ & (points.size() - 1)];
    benchmark::DoNotOptimize(
        lookup(grid.Nodes(), 10.0f, 40.0f, 0.0f, 30.0f, pointLat, pointLon, 0.0L));
  }
}
BENCHMARK(BM_Interpolate)->Arg(0)->Arg(1);

// One frame of the map: every pixel of an 800 x 600 view of the whole grid
// shaded from the store in place.
void BM_ShadeMap3000x3000Into800x600(benchmark::State& bench) {
  const quorvel::ProgramState& state = FullGrid();
  const quorvel::MapView view = quorvel::FitView(quorvel::MapContents(state), 800, 600);
  const quorvel::ValueRange range = quorvel::LoadedGridRange(state);
  std::vector<quorvel::Rgb> pixels(800 * 600);
  for (auto _ : bench) {
    quorvel::ShadeGrid(state.Grid.Loaded, quorvel::InterpolationMethod::Bilinear, view, range,
                       quorvel::ColourSpan::WholeGrid, pixels.data());
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_ShadeMap3000x3000Into800x600)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The smallest and largest value, worked out once a grid for the colour scale.
void BM_MapRange3000x3000(benchmark::State& bench) {
  const quorvel::ProgramState& state = FullGrid();
  for (auto _ : bench) benchmark::DoNotOptimize(quorvel::LoadedGridRange(state));
}
BENCHMARK(BM_MapRange3000x3000)->Unit(benchmark::kMillisecond);

// A global grid of EGM2008's 1' shape, made in memory once.
quorvel::ProgramState& OneMinuteGlobalGrid() {
  static const std::unique_ptr<quorvel::ProgramState> state = [] {
    quorvel::GridImage image;
    image.south = -90;
    image.west = -180;
    image.latStep = image.lonStep = 1.0 / 60;
    image.rows = 10801;
    image.columns = 21600;
    image.values.resize(std::size_t{10801} * 21600);
    for (std::int32_t r = 0; r < image.rows; ++r) {
      for (std::int32_t c = 0; c < image.columns; ++c) {
        image.At(r, c) = static_cast<float>(std::sin(r * 0.001) * std::cos(c * 0.0007) * 60);
      }
    }
    auto made = std::make_unique<quorvel::ProgramState>();
    quorvel::LoadedGrid::FromImage(std::move(image), made->Grid.Loaded);
    made->Grid.Valid = true;
    return made;
  }();
  return *state;
}

// Shades the 1' grid whole (range 0) and zoomed 64 times about the middle of
// the view (range 1), where neighbouring pixels read neighbouring nodes.
void BM_ShadeMap1MinuteGlobalInto800x600(benchmark::State& bench) {
  const quorvel::ProgramState& state = OneMinuteGlobalGrid();
  quorvel::MapView view = quorvel::FitView(quorvel::MapContents(state), 800, 600);
  if (bench.range(0) == 1) view.ZoomAbout(64, 400, 300);
  const quorvel::ValueRange range = quorvel::LoadedGridRange(state);
  std::vector<quorvel::Rgb> pixels(800 * 600);
  for (auto _ : bench) {
    quorvel::ShadeGrid(state.Grid.Loaded, quorvel::InterpolationMethod::Bilinear, view, range,
                       quorvel::ColourSpan::WholeGrid, pixels.data());
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_ShadeMap1MinuteGlobalInto800x600)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The value range of the 1' grid's 233 million nodes, once a grid.
void BM_MapRange1MinuteGlobal(benchmark::State& bench) {
  const quorvel::ProgramState& state = OneMinuteGlobalGrid();
  for (auto _ : bench) benchmark::DoNotOptimize(quorvel::LoadedGridRange(state));
}
BENCHMARK(BM_MapRange1MinuteGlobal)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
