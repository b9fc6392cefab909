/*
 * Turns a vector file into plain lists of points through GDAL where QUORVEL_GDAL is defined;
 * otherwise the same two functions only answer no and throw. ReadVectorFileLines opens the file
 * read-only, goes through its layers in turn and passes each feature's geometry to AddLines, which
 * appends to one shared result. Because a refusal is thrown, a projected layer late in the file
 * discards the lines gathered from the layers before it.
 */
#include "grid_formats/vector_file_lines.h"

#ifdef QUORVEL_GDAL
#include "grid_formats/gdal_handles.h"
#include "grid_formats/gdal_library.h"
#endif

namespace quorvel {

#ifndef QUORVEL_GDAL

bool ReadsVectorFiles() { return false; }

std::vector<VectorFileLine> ReadVectorFileLines(const std::string&) {
  throw VectorFileRefused("this build reads no vector files but GeoJSON");
}

#else

namespace {

// A feature GDAL gave, destroyed when it goes.
class OwnedFeature {
 public:
  OwnedFeature(const GdalLibrary& gdal, OGRFeatureH feature) : gdal_(gdal), feature_(feature) {}
  ~OwnedFeature() {
    if (feature_ != nullptr) gdal_.OGR_F_Destroy(feature_);
  }
  // A copy would destroy the same feature a second time.
  OwnedFeature(const OwnedFeature&) = delete;
  OwnedFeature& operator=(const OwnedFeature&) = delete;
  OGRFeatureH Get() const { return feature_; }

 private:
  const GdalLibrary& gdal_;
  OGRFeatureH feature_;
};

// Geometries within each other deeper than this are not followed.
constexpr int DeepestNesting = 64;

// Walks a geometry depth first: a polygon at depth 0 has its rings at depth 1. Parts at depth 65
// or below are dropped without an error, which bounds the recursion.
void AddLines(const GdalLibrary& gdal, OGRGeometryH geometry, int depth,
              std::vector<VectorFileLine>& lines) {
  if (geometry == nullptr || depth > DeepestNesting) return;
  const OGRwkbGeometryType type = gdal.OGR_GT_Flatten(gdal.OGR_G_GetGeometryType(geometry));
  if (type == wkbLineString || type == wkbLinearRing) {
    const int count = gdal.OGR_G_GetPointCount(geometry);
    if (count < 2) return;
    VectorFileLine line;
    line.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      line.emplace_back(gdal.OGR_G_GetX(geometry, i), gdal.OGR_G_GetY(geometry, i));
    }
    lines.push_back(std::move(line));
    return;
  }
  // A polygon's rings, a collection's members: each a geometry of its own.
  const int parts = gdal.OGR_G_GetGeometryCount(geometry);
  // A point has no parts, so the loop adds nothing for it.
  for (int i = 0; i < parts; ++i) {
    AddLines(gdal, gdal.OGR_G_GetGeometryRef(geometry, i), depth + 1, lines);
  }
}

}  // namespace

bool ReadsVectorFiles() {
  const char* why = nullptr;
  return Gdal(&why) != nullptr;
}

std::vector<VectorFileLine> ReadVectorFileLines(const std::string& path) {
  const char* why = nullptr;
  const GdalLibrary* gdal = Gdal(&why);
  if (gdal == nullptr) throw VectorFileRefused(std::string("GDAL could not be loaded: ") + why);
  GdalWords words(*gdal);
  const OpenDataset dataset(*gdal, gdal->GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY,
                                                    nullptr, nullptr, nullptr));
  if (dataset.Get() == nullptr) {
    throw VectorFileRefused(words.LastOr("not a vector file GDAL opens"));
  }
  std::vector<VectorFileLine> lines;
  const int layers = gdal->GDALDatasetGetLayerCount(dataset.Get());
  for (int k = 0; k < layers; ++k) {
    OGRLayerH layer = gdal->GDALDatasetGetLayer(dataset.Get(), k);
    if (layer == nullptr) continue;
    // The map draws longitudes and latitudes: a layer in metres of a
    // projection would land in the wrong place.
    OGRSpatialReferenceH reference = gdal->OGR_L_GetSpatialRef(layer);
    // A layer that names no reference system passes, its coordinates taken as longitude and
    // latitude.
    if (reference != nullptr && !gdal->OSRIsGeographic(reference)) {
      const char* name = gdal->OSRGetName(reference);
      throw VectorFileRefused(std::string("its lines are in projected coordinates (") +
                              (name != nullptr ? name : "a projection") +
                              "), not in longitude and latitude");
    }
    gdal->OGR_L_ResetReading(layer);
    for (;;) {
      // The feature owns its geometry and is destroyed at the end of each pass, so AddLines copies
      // the coordinates out rather than keeping the handle.
      const OwnedFeature feature(*gdal, gdal->OGR_L_GetNextFeature(layer));
      if (feature.Get() == nullptr) break;
      AddLines(*gdal, gdal->OGR_F_GetGeometryRef(feature.Get()), 0, lines);
    }
  }
  return lines;
}

#endif

}  // namespace quorvel
