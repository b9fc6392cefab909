#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "grid/interpolate.h"
#include "grid/interpolation_method.h"
#include "grid/interpolation_methods.h"
#include "grid_formats/grid_format.h"
#include "grid_formats/grid_header.h"
#include "grid_formats/grid_image.h"

namespace quorvel {

// The 32-bit float nearest to -9.0e9, exactly -8999999488: what the keyboard
// entry and the result file take for a point outside the grid.
inline constexpr float OutsideValue = -8999999488.0f;

// A lookup as the keyboard entry and the result file compare it with their
// limits: OutsideValue outside the grid, a NaN where a node has no data.
float ValueOrOutside(const GridValue& lookup);

// How a grid read from its file fits.
enum class ImageFit { Loaded, NoSpan };

// One grid, loaded: where its nodes lie, their values, and how its file was
// written. Answers lookups at any point.
// A longitude more than this many whole turns from a grid's span is no
// place on it but a slip (1e300, a field read wrongly): it is outside, not
// brought in.
inline constexpr double FarthestTurns = 1000;

class LoadedGrid {
 public:
  // No grid: no nodes.
  LoadedGrid() = default;

  // A grid read from its file, its values taken over from the image (not
  // copied; a mapped GTX file's looked up where they lie). A text grid's
  // nodes lie evenly between its header's bounds; any other format's get a
  // seam column when its columns go the full circle, and a longitude is
  // brought into their span by whole turns. grid is replaced only when the
  // image has a span to interpolate over.
  static ImageFit FromImage(GridImage&& image, LoadedGrid& grid);

  GridFormat Format() const { return format_; }
  // The GDAL driver that read a GDAL raster ("netCDF"); empty otherwise.
  const std::string& Driver() const { return driver_; }
  // The bounds the lookups place points between: a text grid's header; for
  // the other formats the outer nodes, the eastern bound 360 degrees east of
  // the western one when the columns go the full circle.
  const GridHeader& Bounds() const { return bounds_; }
  // The outer nodes and steps, as the labels show them.
  const GridHeader& OuterNodes() const { return outerNodes_; }
  // Where the file's nodes lie (its columns, without a seam's): a text
  // grid's evenly between its header's bounds, whatever steps it names.
  NodePlacement Placement() const;
  std::int32_t Rows() const { return nodes_.rows; }
  // The columns of nodes held, a seam column included.
  std::int32_t Columns() const { return nodes_.columns; }
  // The columns as the file has them; one fewer than Columns() for a grid
  // that goes the full circle.
  std::int32_t FileColumns() const { return nodes_.stride; }
  // A point's longitude is brought into the span by whole turns (not for the
  // text format).
  bool WrapsLongitude() const { return wrapLongitude_; }
  // A longitude brought by whole turns into the turn east of the western
  // bound, as lookups bring it (not for the text format, which does not
  // wrap: there it is given back as it is).
  double LongitudeInSpan(double lon) const {
    return wrapLongitude_ ? lon - 360.0 * std::floor((lon - west_) / 360.0) : lon;
  }

  // Node (c, r), both from 1: column c east from the western bound, row r
  // north from the southern one. NaN is a node with no data.
  float Node(std::int32_t c, std::int32_t r) const { return nodes_.At(c, r); }
  const GridNodes& Nodes() const { return nodes_; }
  // What the file tells of itself besides its values, name and text.
  const std::vector<std::pair<std::string, std::string>>& Details() const { return details_; }

  // The value at a point by bilinear interpolation, with the bounds rounded
  // from their doubles to 32-bit floats, as every lookup places points.
  GridValue ValueAt(float lat, float lon) const {
    return ValueAt(lat, lon, InterpolationMethod::Bilinear);
  }
  // The same by the method asked for.
  GridValue ValueAt(float lat, float lon, InterpolationMethod method) const {
    const long double shift = wrapLongitude_ && (lon < west_ || lon > east_) ? TurnsInto(lon) : 0;
    return MethodRow(method).atFloats(nodes_, south_, north_, west_, east_, lat, lon, shift);
  }

  // The value at a point given in double precision, placed between the
  // bounds as doubles: nothing rounded to a 32-bit float but the value.
  GridValue ValueAtPrecisely(double lat, double lon,
                             InterpolationMethod method = InterpolationMethod::Bilinear) const {
    const long double shift =
        wrapLongitude_ && (lon < bounds_.west || lon > bounds_.east) ? TurnsInto(lon) : 0;
    const GridHeader& b = bounds_;
    return MethodRow(method).atDoubles(nodes_, b.south, b.north, b.west, b.east, lat, lon, shift);
  }

  // Asks the processor to fetch the nodes around a point ahead of a lookup
  // there by the method: the rows of nodes it reads around the point. Only a
  // hint: it changes no value and raises nothing.
  void Prefetch(float lat, float lon, InterpolationMethod method) const;

 private:
  LoadedGrid(GridFormat format, const GridHeader& bounds, const GridHeader& outerNodes,
             std::int32_t rows, std::int32_t columns, std::int32_t stride);
  // The whole turns, in degrees, that bring a longitude outside the span
  // into it; NaN, which no lookup places, for one that no turn brings there
  // (an infinity, a NaN) or that lies more than FarthestTurns away. Added to
  // the longitude in the lookup's extended precision, they place the point
  // as exactly as the same longitude given within the span.
  long double TurnsInto(double lon) const;

  // A text grid's values, zeros until they are read, or those a reader made,
  // taken over; in memory a large grid gets large pages for.
  GridValues values_;
  // Or a file's own bytes, which the nodes read: mapped where the file
  // lies, or read into memory as they are.
  MappedFile file_;
  std::vector<char, GridValueAllocator<char>> fileBytes_;
  std::vector<std::pair<std::string, std::string>> details_;
  GridNodes nodes_;
  GridFormat format_ = GridFormat::Text;
  std::string driver_;
  GridHeader bounds_;
  GridHeader outerNodes_;
  bool wrapLongitude_ = false;
  // The bounds as 32-bit floats, and for the prefetch hint the nodes a
  // degree.
  float south_ = 0, north_ = 0, west_ = 0, east_ = 0;
  float rowsPerDegree_ = 0, columnsPerDegree_ = 0;
};

}  // namespace quorvel
