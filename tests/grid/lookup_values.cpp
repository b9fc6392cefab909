// Prints what a grid gives at each point of standard input, one "lon lat" a
// line (as GMT grdtrack reads them), by the method named: the value with
// seven decimals, or NaN where it gives none. For comparisons with other
// tools finer than a result file's three decimals.
// usage: quorvel_lookup_values GRID_FILE bilinear|bicubic
#include <cstdio>
#include <optional>

#include "grid/interpolation_method.h"
#include "grid/open_grid.h"

int main(int argc, char** argv) {
  const std::optional<quorvel::InterpolationMethod> method =
      argc == 3 ? quorvel::MethodNamed(argv[2]) : std::nullopt;
  if (!method) {
    std::fprintf(stderr, "usage: quorvel_lookup_values GRID_FILE bilinear|bicubic\n");
    return 2;
  }
  quorvel::LoadedGrid grid;
  try {
    grid = quorvel::OpenGrid(argv[1]);
  } catch (const quorvel::GridOpenError& error) {
    std::fprintf(stderr, "error: %s\n", error.Described().c_str());
    return 1;
  }
  double lon = 0, lat = 0;
  while (std::scanf("%lf %lf", &lon, &lat) == 2) {
    const quorvel::GridValue v =
        grid.ValueAt(static_cast<float>(lat), static_cast<float>(lon), *method);
    if (v.HasValue()) {
      std::printf("%.7f\n", static_cast<double>(v.value));
    } else {
      std::printf("NaN\n");
    }
  }
  return 0;
}
