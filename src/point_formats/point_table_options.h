#pragma once

#include <string>

#include "point_formats/column_choice.h"

namespace quorvel {

// The layouts of a point file and of a result file.
enum class PointLayout {
  Points,  // the program's own point file and fixed-width result lines
  Csv,     // RFC 4180, a header row; comma, semicolon or tab
  Xyz,     // whitespace columns lon lat [h], # comments
};

// Which height a run converts the file's heights to, with N the value looked
// up: H = h - N or h = H + N.
enum class HeightConversion { None, ToOrthometric, ToEllipsoidal };

// How the rows of a CSV or xyz point file are read and written.
struct PointTableOptions {
  PointLayout in = PointLayout::Points;
  PointLayout out = PointLayout::Points;
  ColumnRequest columns;
  std::string valueName = "N";
  int decimals = 4;
  HeightConversion conversion = HeightConversion::None;
  // A CSV file's first row is a header (false: columns by number only, and
  // the first row a point).
  bool header = true;
  // CSV rows whose field count is not the header's are padded or cut to it
  // instead of refused.
  bool allowRagged = false;
};

// The name of the converted height's column: H for orthometric, h for
// ellipsoidal.
inline const char* ConvertedHeightName(HeightConversion conversion) {
  return conversion == HeightConversion::ToEllipsoidal ? "h" : "H";
}

}  // namespace quorvel
