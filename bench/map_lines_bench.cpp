// The coastlines and borders for a frame of the map: built for each view as
// the map window builds them, the whole globe (range 0), as the 1' global
// grid is first shown at 800 x 600, and zoomed 64 times about the Strait of
// Gibraltar (range 1). The frame's budget is 100 ms with the shading
// (quorvel_bench_grid's BM_ShadeMap1MinuteGlobalInto800x600).
#include <benchmark/benchmark.h>

#include "map/coastline_file.h"
#include "map/line_file_bytes.h"
#include "map/map_lines.h"
#include "map/map_scene.h"

namespace {

void BM_CoastlinesFor800x600(benchmark::State& bench) {
  quorvel::GeoLines lines;
  try {
    lines = quorvel::DecodeCoastlines(quorvel::LineFileBytes(QUORVEL_COASTLINES, "coastline file"),
                                      QUORVEL_COASTLINES);
  } catch (const quorvel::LineFileError& missing) {
    bench.SkipWithError(missing.what());
    return;
  }
  quorvel::GeoBox globe;
  globe.Include(-90, -180);
  globe.Include(90, 180);
  quorvel::MapView view = quorvel::FitView(globe, 800, 600);
  if (bench.range(0) == 1) {
    view.centreLat = 36;
    view.centreLon = -5.6;
    view.ZoomAbout(64, 400, 300);
  }
  std::size_t points = 0;
  for (auto _ : bench) {
    const std::vector<quorvel::MapLine> drawn = quorvel::ViewLines(lines, view);
    points = 0;
    for (const quorvel::MapLine& line : drawn) points += line.points.size();
    benchmark::DoNotOptimize(drawn.data());
  }
  bench.counters["points drawn"] = static_cast<double>(points);
}
BENCHMARK(BM_CoastlinesFor800x600)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
