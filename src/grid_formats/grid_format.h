#pragma once

namespace quorvel {

// The formats a grid file may be written in; Unknown for a file none of them
// claims.
enum class GridFormat { Text, Gtx, Isg, GeoTiff, Unknown };

// The format's name as the user reads it: "text", "GTX", "ISG 2.0",
// "GeoTIFF".
constexpr const char* GridFormatName(GridFormat format) {
  switch (format) {
    case GridFormat::Gtx:
      return "GTX";
    case GridFormat::Isg:
      return "ISG 2.0";
    case GridFormat::GeoTiff:
      return "GeoTIFF";
    case GridFormat::Unknown:
      return "unknown";
    case GridFormat::Text:
      break;
  }
  return "text";
}

}  // namespace quorvel
