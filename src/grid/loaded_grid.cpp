/*
 * Builds a grid that can be looked up from an image a reader made, and supplies the helpers its
 * lookups lean on. FromImage constructs the geometry first, then moves in whatever owns the values
 * and points the nodes at them. TurnsInto gives lookups the shift for a longitude outside the
 * span, while Prefetch works out nearby nodes roughly and only touches the cache.
 */
#include "grid/loaded_grid.h"

#include <bit>
#include <cmath>
#include <limits>

#include "os/processor.h"

namespace quorvel {

static_assert(std::bit_cast<std::uint32_t>(OutsideValue) == 0xD0061C46u);

float ValueOrOutside(const GridValue& lookup) {
  switch (lookup.kind) {
    case GridValue::Kind::Value:
      return lookup.value;
    case GridValue::Kind::NoData:
      return std::numeric_limits<float>::quiet_NaN();
    case GridValue::Kind::Outside:
      break;
  }
  return OutsideValue;
}

// The nodes start with a null address, which FromImage fills in once the values have their owner.
// The row step starts equal to the stride, for rows that run from the south.
LoadedGrid::LoadedGrid(GridFormat format, const GridHeader& bounds, const GridHeader& outerNodes,
                       std::int32_t rows, std::int32_t columns, std::int32_t stride)
    : nodes_{nullptr, rows, columns, stride, stride, NodeEncoding::Floats, {}},
      format_(format),
      bounds_(bounds),
      outerNodes_(outerNodes),
      south_(static_cast<float>(bounds.south)),
      north_(static_cast<float>(bounds.north)),
      west_(static_cast<float>(bounds.west)),
      east_(static_cast<float>(bounds.east)),
      rowsPerDegree_(static_cast<float>(rows - 1) /
                     static_cast<float>(bounds.north - bounds.south)),
      columnsPerDegree_(static_cast<float>(columns - 1) /
                        static_cast<float>(bounds.east - bounds.west)) {}

ImageFit LoadedGrid::FromImage(GridImage&& image, LoadedGrid& grid) {
  if (image.format == GridFormat::Text) {
    // The header's bounds, which its rules keep apart as 32-bit floats too;
    // no wrap and no seam.
    const GridHeader& header = image.textHeader;
    grid = LoadedGrid(GridFormat::Text, header, header, image.rows, image.columns, image.columns);
    grid.values_ = std::move(image.values);
    // Taken after the move, from the buffer the grid now owns.
    grid.nodes_.first = reinterpret_cast<const char*>(grid.values_.data());
    grid.details_ = std::move(image.details);
    return ImageFit::Loaded;
  }
  // Columns that go once round the globe: the last column's eastern
  // neighbour is the first.
  const bool fullCircle = std::fabs(image.columns * image.lonStep - 360.0) <= image.lonStep * 1e-6;
  // The seam is counted but not stored: 1440 file columns give 1441 columns with a stride of 1440.
  const std::int32_t columns = image.columns + (fullCircle ? 1 : 0);

  GridHeader nodes;
  nodes.south = image.south;
  nodes.north = image.south + (image.rows - 1) * image.latStep;
  nodes.west = image.west;
  nodes.east = image.west + (image.columns - 1) * image.lonStep;
  nodes.latStep = image.latStep;
  nodes.lonStep = image.lonStep;
  GridHeader bounds = nodes;
  if (fullCircle) bounds.east = image.west + 360.0;
  // The lookups place points between bounds rounded to 32-bit floats.
  if (!(static_cast<float>(bounds.south) < static_cast<float>(bounds.north) &&
        static_cast<float>(bounds.west) < static_cast<float>(bounds.east))) {
    // Returning here leaves both grid and the image's values as they were.
    return ImageFit::NoSpan;
  }

  grid = LoadedGrid(image.format, bounds, nodes, image.rows, columns, image.columns);
  grid.driver_ = std::move(image.driver);
  if (image.fileValues != nullptr) {
    // The file's own bytes, mapped or read: turned into values as they are
    // looked up.
    grid.file_ = std::move(image.file);
    grid.fileBytes_ = std::move(image.fileBytes);
    grid.nodes_.encoding = image.encoding;
    grid.nodes_.scaling = image.scaling;
    grid.nodes_.first = image.fileValues;
    // Row 1 must be the southernmost. For 181 rows of 360 four-byte nodes, the address moves on by
    // 180 * 1440 = 259200 bytes and the step becomes -360, so a higher row still lies farther
    // north.
    if (image.rowsFromNorth) {
      const std::ptrdiff_t rowBytes =
          static_cast<std::ptrdiff_t>(image.columns) * NodeBytes(image.encoding);
      grid.nodes_.first += (image.rows - 1) * rowBytes;
      grid.nodes_.rowStep = -grid.nodes_.rowStep;
    }
  } else {
    grid.values_ = std::move(image.values);
    grid.nodes_.first = reinterpret_cast<const char*>(grid.values_.data());
  }
  grid.details_ = std::move(image.details);
  grid.wrapLongitude_ = true;
  return ImageFit::Loaded;
}

NodePlacement LoadedGrid::Placement() const {
  const GridHeader& nodes = outerNodes_;
  NodePlacement placed{nodes.south,   nodes.west, nodes.latStep,
                       nodes.lonStep, Rows(),     FileColumns()};
  if (format_ == GridFormat::Text) {
    // Rows bound one interval fewer than their count: 41 rows from 40 to 50 degrees lie 0.25
    // apart.
    placed.latStep = (nodes.north - nodes.south) / (Rows() - 1);
    placed.lonStep = (nodes.east - nodes.west) / (Columns() - 1);
  }
  return placed;
}

long double LoadedGrid::TurnsInto(double lon) const {
  // From a west of -180, longitude 190 gives one turn and a shift of -360, landing on -170; -190
  // gives minus one turn and lands on 170.
  const double turns = std::floor((lon - bounds_.west) / 360.0);
  // Written as a negated comparison so that a NaN fails it as well as a number too large.
  if (!(std::fabs(turns) <= FarthestTurns)) return std::numeric_limits<long double>::quiet_NaN();
  return -360.0L * turns;
}

void LoadedGrid::Prefetch(float lat, float lon, InterpolationMethod method) const {
  // Plain float arithmetic: a node nearby is enough for a hint.
  const float row = (lat - south_) * rowsPerDegree_;
  const float column = (lon - west_) * columnsPerDegree_;
  // Also turns away a NaN, and keeps the casts below within the range of a 32-bit integer. The
  // longitude is not shifted by turns here, so a point outside the span simply gets no hint.
  if (!(row >= 0 && row < static_cast<float>(nodes_.rows) && column >= 0 &&
        column < static_cast<float>(nodes_.columns))) {
    return;
  }
  // Truncation picks the node to the south-west, and the 1 added makes it count from 1.
  const auto r = static_cast<std::int32_t>(row) + 1;
  const auto c = static_cast<std::int32_t>(column) + 1;
  const std::ptrdiff_t node = nodes_.Index(c, r);
  const std::ptrdiff_t step = nodes_.rowStep;
  processor::Prefetch(nodes_.Address(node));
  if (r < nodes_.rows) processor::Prefetch(nodes_.Address(node + step));
  if (MethodRow(method).rowsAround > 2) {
    // The rows below and above those two, from the column before.
    const std::ptrdiff_t first = c > 1 ? node - 1 : node;
    if (r > 1) processor::Prefetch(nodes_.Address(first - step));
    // Row r + 2 exists only if r + 1 is not the last: with 10 rows, r = 9 skips this. The step is
    // signed, so the same sums serve files stored from the north.
    if (r + 1 < nodes_.rows) processor::Prefetch(nodes_.Address(first + 2 * step));
  }
}

}  // namespace quorvel
