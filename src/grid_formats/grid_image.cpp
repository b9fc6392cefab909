#include "grid_formats/grid_image.h"

#include <cmath>

namespace quorvel {

void CheckPlacement(GridImage& image) {
  if (!std::isfinite(image.south) || !std::isfinite(image.west)) {
    throw GridFormatError("the grid's origin is not a finite number");
  }
  if (!(image.latStep > 0 && image.lonStep > 0) || !std::isfinite(image.latStep) ||
      !std::isfinite(image.lonStep)) {
    throw GridFormatError("the grid's steps must be positive numbers");
  }
  if (image.rows < 2 || image.columns < 2) {
    throw GridFormatError("the grid needs at least 2 rows and 2 columns, and has " +
                          std::to_string(image.rows) + " and " + std::to_string(image.columns));
  }
  // A node within a millionth of a step of a pole counts as on it.
  const double north = image.south + (image.rows - 1) * image.latStep;
  const double slack = image.latStep * 1e-6;
  if (image.south < -90 - slack || north > 90 + slack) {
    throw GridFormatError("the grid's latitudes run beyond the poles");
  }
  if ((image.columns - 1) * image.lonStep > 720) {
    throw GridFormatError("the grid's longitudes span more than 720 degrees");
  }
  image.tooLarge = image.rows > LargestGridSide || image.columns > LargestGridSide;
}

}  // namespace quorvel
