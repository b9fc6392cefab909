// A full "Select grid" of a 3000 x 3000 grid file, Interpolate per call, and
// the map's shading of that grid into an 800 x 600 view.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_inputs.h"
#include "grid/interpolate.h"
#include "grid_selection/select_grid.h"
#include "map/map_scene.h"
#include "program/dispatch.h"

namespace {

using quorvel::DialogId;
using quorvel::EditId;
using quorvel::LabelId;

// Answers every dialog with one file and fails on any error box.
class ScriptedForm : public quorvel::FormView {
 public:
  explicit ScriptedForm(std::string file) : file_(std::move(file)) {}
  void SetCaption(LabelId, const std::string&) override {}
  std::string EditText(EditId) override { return ""; }
  bool ExecuteDialog(DialogId, std::string& fileName) override {
    fileName = file_;
    return true;
  }
  void ShowError(const std::string& text, const std::string&) override {
    throw std::runtime_error(text);
  }

 private:
  std::string file_;
};

const std::string& FullGridFile() {
  static const std::string path = [] {
    const std::string p = "/tmp/quorvel-bench-grid-3000.txt";
    quorvel::bench::WriteGridFile(p, 3000, 3000);
    return p;
  }();
  return path;
}

quorvel::ProgramState& State() {
  static quorvel::ProgramState state;
  return state;
}

void BM_SelectGrid3000x3000(benchmark::State& bench) {
  ScriptedForm form(FullGridFile());
  quorvel::ProgramState& state = State();
  quorvel::initbool(state);
  for (auto _ : bench) {
    quorvel::Dispatch(quorvel::Button1Click, state, form);
    if (!state.GridValid) bench.SkipWithError("grid not loaded");
  }
}
BENCHMARK(BM_SelectGrid3000x3000)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_Interpolate(benchmark::State& bench) {
  ScriptedForm form(FullGridFile());
  quorvel::ProgramState& state = State();
  quorvel::initbool(state);
  if (!state.GridValid) quorvel::Dispatch(quorvel::Button1Click, state, form);
  std::mt19937 random(5);
  std::uniform_real_distribution<float> lat(10.0f, 40.0f), lon(0.0f, 30.0f);
  std::vector<std::pair<float, float>> points(1 << 16);
  for (auto& p : points) p = {lat(random), lon(random)};
  std::size_t i = 0;
  for (auto _ : bench) {
    const auto [pointLat, pointLon] = points[i++ & (points.size() - 1)];
    benchmark::DoNotOptimize(
        quorvel::Interpolate(state.Grid.Nodes(), 10.0f, 40.0f, 0.0f, 30.0f, pointLat, pointLon));
  }
}
BENCHMARK(BM_Interpolate);

// One frame of the map: every pixel of an 800 x 600 view of the whole grid
// shaded from the store in place.
void BM_ShadeMap3000x3000Into800x600(benchmark::State& bench) {
  ScriptedForm form(FullGridFile());
  quorvel::ProgramState& state = State();
  quorvel::initbool(state);
  if (!state.GridValid) quorvel::Dispatch(quorvel::Button1Click, state, form);
  const quorvel::MapView view = quorvel::FitView(quorvel::MapContents(state), 800, 600);
  const quorvel::ValueRange range = quorvel::LoadedGridRange(state);
  std::vector<quorvel::Rgb> pixels(800 * 600);
  for (auto _ : bench) {
    quorvel::ShadeGrid(state.Grid, view, range, pixels.data());
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_ShadeMap3000x3000Into800x600)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The smallest and largest value, worked out once a grid for the colour scale.
void BM_MapRange3000x3000(benchmark::State& bench) {
  ScriptedForm form(FullGridFile());
  quorvel::ProgramState& state = State();
  quorvel::initbool(state);
  if (!state.GridValid) quorvel::Dispatch(quorvel::Button1Click, state, form);
  for (auto _ : bench) benchmark::DoNotOptimize(quorvel::LoadedGridRange(state));
}
BENCHMARK(BM_MapRange3000x3000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
