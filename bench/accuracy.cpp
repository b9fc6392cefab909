// How accurately each interpolation method restores a grid's own nodes: the
// grid is thinned to every other row and column (EGM96 15' becomes 30'), and
// every node left out is looked up in the thinned grid by each method and
// compared with its value in the file. Prints the largest and the RMS error.
// usage: quorvel_accuracy GRID_FILE...
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>

#include "grid/interpolation_method.h"
#include "grid/loaded_grid.h"
#include "grid/open_grid.h"
#include "grid_formats/header_rules.h"

namespace {

using quorvel::GridImage;
using quorvel::GridValue;
using quorvel::InterpolationMethod;
using quorvel::LoadedGrid;

// Every other node of the grid, its outer nodes kept: a grid that goes the
// full circle keeps every other column round it; any other needs an odd
// number of rows and columns.
bool Thinned(const LoadedGrid& grid, LoadedGrid& thinned) {
  const bool circle = grid.Columns() != grid.FileColumns();
  if (grid.Rows() % 2 == 0 || (circle ? grid.FileColumns() % 2 != 0 : grid.Columns() % 2 == 0)) {
    return false;
  }
  GridImage image;
  image.format = grid.Format();
  image.south = grid.OuterNodes().south;
  image.west = grid.OuterNodes().west;
  image.latStep = 2 * (grid.OuterNodes().north - grid.OuterNodes().south) / (grid.Rows() - 1);
  image.lonStep = 2 * (grid.OuterNodes().east - grid.OuterNodes().west) / (grid.FileColumns() - 1);
  image.rows = grid.Rows() / 2 + 1;
  image.columns = circle ? grid.FileColumns() / 2 : grid.FileColumns() / 2 + 1;
  // A text grid is placed by its header alone: the thinned one keeps the
  // outer nodes, and with them the bounds, at twice the steps.
  image.textHeader = grid.Bounds();
  image.textHeader.latStep = image.latStep;
  image.textHeader.lonStep = image.lonStep;
  image.values.resize(static_cast<std::size_t>(image.rows) *
                      static_cast<std::size_t>(image.columns));
  for (std::int32_t r = 0; r < image.rows; ++r) {
    for (std::int32_t c = 0; c < image.columns; ++c)
      image.At(r, c) = grid.Node(2 * c + 1, 2 * r + 1);
  }
  return LoadedGrid::FromImage(std::move(image), thinned) == quorvel::ImageFit::Loaded;
}

// The grid file, opened as the batch command opens it, with what that prints
// on the standard error: a failure, or a text grid's warning that its
// spacing does not divide its span. "-" is the standard input.
bool Opened(const std::string& given, LoadedGrid& grid) {
  quorvel::GridOpenOptions options;
  options.lookUpInPlace = true;
  try {
    grid = quorvel::OpenGrid(given == "-" ? std::string() : given, options);
  } catch (const quorvel::GridOpenError& error) {
    std::cerr << "error: " << error.Described() << '\n';
    return false;
  }
  if (grid.Format() == quorvel::GridFormat::Text) {
    const std::string warning = quorvel::SpacingWarning(grid.Bounds());
    if (!warning.empty()) {
      std::cerr << "warning: grid file " << (given == "-" ? "standard input" : given) << ": "
                << warning << '\n';
    }
  }
  return true;
}

struct Errors {
  long count = 0;
  double largest = 0, squares = 0;
  void Add(double error) {
    ++count;
    largest = std::max(largest, std::fabs(error));
    squares += error * error;
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::printf("%-24s %-9s %8s %14s %12s\n", "grid (every other node)", "method", "nodes",
              "largest error", "RMS error");
  for (int k = 1; k < argc; ++k) {
    LoadedGrid grid;
    if (!Opened(argv[k], grid)) return 1;
    LoadedGrid thinned;
    if (!Thinned(grid, thinned)) {
      std::fprintf(stderr, "error: %s: a regional grid needs an odd number of rows and columns\n",
                   argv[k]);
      return 1;
    }
    const quorvel::GridHeader& nodes = grid.OuterNodes();
    const double latStep = (nodes.north - nodes.south) / (grid.Rows() - 1);
    const double lonStep = (nodes.east - nodes.west) / (grid.FileColumns() - 1);
    std::string name = argv[k];
    name = name.substr(name.find_last_of('/') + 1);
    for (const InterpolationMethod method :
         {InterpolationMethod::Bilinear, InterpolationMethod::Bicubic}) {
      Errors errors;
      for (std::int32_t r = 0; r < grid.Rows(); ++r) {
        for (std::int32_t c = 0; c < grid.FileColumns(); ++c) {
          if (r % 2 == 0 && c % 2 == 0) continue;  // a node of the thinned grid
          const float truth = grid.Node(c + 1, r + 1);
          const GridValue v = thinned.ValueAt(static_cast<float>(nodes.south + r * latStep),
                                              static_cast<float>(nodes.west + c * lonStep), method);
          if (std::isnan(truth) || !v.HasValue()) continue;
          errors.Add(static_cast<double>(v.value) - truth);
        }
      }
      std::printf("%-24s %-9s %8ld %12.4f m %10.4f m\n", name.c_str(), quorvel::MethodName(method),
                  errors.count, errors.largest,
                  std::sqrt(errors.squares / static_cast<double>(errors.count)));
    }
  }
  return 0;
}
