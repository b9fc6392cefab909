#include "grid_formats/gdal_reader.h"

#include <cpl_error.h>
#include <cpl_string.h>
#include <cpl_vsi.h>
#include <gdal.h>
#include <ogr_srs_api.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

namespace quorvel {

bool ClaimsAnyFile(std::string_view) { return true; }

namespace {

// ---- GDAL kept quiet ---------------------------------------------------------

// While it lives, GDAL's messages on this thread go to it instead of the
// standard error: its failures are kept for the refusals' words, its
// warnings and debug lines dropped.
class GdalWords {
 public:
  GdalWords() {
    CPLErrorReset();
    CPLPushErrorHandlerEx(Keep, this);
  }
  ~GdalWords() { CPLPopErrorHandler(); }
  GdalWords(const GdalWords&) = delete;
  GdalWords& operator=(const GdalWords&) = delete;

  // GDAL's last failure on this thread, or the fallback when it gave none.
  std::string LastOr(const std::string& fallback) const { return last_.empty() ? fallback : last_; }

 private:
  static void CPL_STDCALL Keep(CPLErr level, CPLErrorNum, const char* message) {
    auto* words = static_cast<GdalWords*>(CPLGetErrorHandlerUserData());
    if (words != nullptr && level >= CE_Failure && message != nullptr) words->last_ = message;
  }

  std::string last_;
};

void RegisterDrivers() {
  static std::once_flag once;
  std::call_once(once, [] {
    const GdalWords quiet;
    GDALAllRegister();
  });
}

// ---- the file GDAL opens -------------------------------------------------------

// A file's bytes as GDAL's in-memory file, for a source GDAL cannot open by
// its name (the standard input, a pipe); removed again when done.
class InMemoryFile {
 public:
  explicit InMemoryFile(std::string bytes) : bytes_(std::move(bytes)) {
    static std::atomic<std::uint64_t> count{0};
    name_ = "/vsimem/quorvel_grid_" + std::to_string(++count);
    VSILFILE* file = VSIFileFromMemBuffer(name_.c_str(), reinterpret_cast<GByte*>(bytes_.data()),
                                          static_cast<vsi_l_offset>(bytes_.size()), FALSE);
    if (file == nullptr) throw GridFileUnclaimed();
    VSIFCloseL(file);
  }
  ~InMemoryFile() { VSIUnlink(name_.c_str()); }
  InMemoryFile(const InMemoryFile&) = delete;
  InMemoryFile& operator=(const InMemoryFile&) = delete;

  const std::string& Name() const { return name_; }

 private:
  std::string bytes_;
  std::string name_;
};

class OpenDataset {
 public:
  explicit OpenDataset(GDALDatasetH dataset) : dataset_(dataset) {}
  ~OpenDataset() {
    if (dataset_ != nullptr) GDALClose(dataset_);
  }
  OpenDataset(const OpenDataset&) = delete;
  OpenDataset& operator=(const OpenDataset&) = delete;
  GDALDatasetH Get() const { return dataset_; }

 private:
  GDALDatasetH dataset_;
};

// ---- where the nodes lie -------------------------------------------------------

// The raster's CRS must be geographic in degrees; one without a CRS is taken
// as such when its nodes lie where latitudes and longitudes do (checked with
// the placement).
void CheckCrs(GDALDatasetH dataset, const std::string& raster) {
  OGRSpatialReferenceH crs = GDALGetSpatialRef(dataset);
  if (crs == nullptr) return;
  if (OSRIsGeographic(crs)) {
    char* unitName = nullptr;
    const double radians = OSRGetAngularUnits(crs, &unitName);
    constexpr double Degree = 0.0174532925199433;
    if (std::fabs(radians - Degree) <= Degree * 1e-9) return;
    throw GridFormatError("the " + raster + "'s latitudes and longitudes are in " +
                          (unitName != nullptr ? std::string(unitName) : "units") +
                          ", not degrees");
  }
  std::string named;
  const char* authority = OSRGetAuthorityName(crs, nullptr);
  const char* code = OSRGetAuthorityCode(crs, nullptr);
  if (authority != nullptr && code != nullptr) named = std::string(authority) + ":" + code;
  const char* name = OSRGetName(crs);
  if (name != nullptr && *name != '\0') {
    named = named.empty() ? std::string(name) : named + " (" + name + ")";
  }
  if (named.empty()) named = "a CRS that is not geographic";
  throw GridFormatError("the " + raster + " is in " + named +
                        "; a grid in latitude and longitude is needed");
}

// The nodes at the pixels' centres, from the geotransform: x = gt[0] + (column
// + 0.5) gt[1] + (row + 0.5) gt[2], y = gt[3] + (column + 0.5) gt[4] + (row +
// 0.5) gt[5], row 0 the top one.
void Place(GDALDatasetH dataset, const std::string& raster, bool hasCrs, GridImage& image) {
  double gt[6];
  if (GDALGetGeoTransform(dataset, gt) != CE_None) {
    // A picture, not a grid: nothing places its pixels on the globe.
    throw GridFileUnclaimed("not a grid file of a known format: GDAL opens it as a " + raster +
                            ", but nothing places its pixels on the globe");
  }
  if (gt[2] != 0 || gt[4] != 0) {
    throw GridFormatError("the " + raster +
                          "'s geotransform is rotated; only a north-up grid can be read");
  }
  if (!(gt[5] < 0)) {
    throw GridFormatError("the " + raster + " is " + (gt[5] > 0 ? "south-up" : "placed flat") +
                          "; only a north-up grid can be read");
  }
  image.lonStep = gt[1];
  image.latStep = -gt[5];
  image.west = gt[0] + 0.5 * gt[1];
  const double north = gt[3] + 0.5 * gt[5];
  image.south = north - (image.rows - 1) * image.latStep;
  CheckPlacement(image);
  const double east = image.west + (image.columns - 1) * image.lonStep;
  if (!hasCrs && (image.west < -360 || east > 360)) {
    throw GridFormatError("the " + raster + " has no CRS, and its nodes' x from " +
                          std::to_string(image.west) + " to " + std::to_string(east) +
                          " are no longitudes");
  }
}

// ---- the values ----------------------------------------------------------------

// What the stored values mean, as GDAL gives them: no data, then the scale
// and offset.
struct ValueMeaning {
  bool hasNoData = false;
  double noData = 0;
  double scale = 1;
  double offset = 0;
};

ValueMeaning MeaningOf(GDALRasterBandH band) {
  ValueMeaning meaning;
  int has = 0;
  const double noData = GDALGetRasterNoDataValue(band, &has);
  if (has) {
    meaning.hasNoData = true;
    // A 32-bit float band's no-data value is the float nearest to it, as
    // GDAL compares them.
    meaning.noData = GDALGetRasterDataType(band) == GDT_Float32
                         ? static_cast<double>(static_cast<float>(noData))
                         : noData;
  }
  has = 0;
  const double scale = GDALGetRasterScale(band, &has);
  if (has) meaning.scale = scale;
  has = 0;
  const double offset = GDALGetRasterOffset(band, &has);
  if (has) meaning.offset = offset;
  if (!std::isfinite(meaning.scale) || !std::isfinite(meaning.offset)) {
    throw GridFormatError("band 1's scale or offset is not a finite number");
  }
  return meaning;
}

float GridValueOf(double stored, const ValueMeaning& meaning) {
  if (stored != stored || (meaning.hasNoData && stored == meaning.noData)) {
    return std::numeric_limits<float>::quiet_NaN();
  }
  if (std::isinf(stored)) throw GridFormatError("the grid holds an infinite value");
  const double value =
      meaning.scale == 1 && meaning.offset == 0 ? stored : stored * meaning.scale + meaning.offset;
  const auto rounded = static_cast<float>(value);
  if (std::isinf(rounded)) {
    throw GridFormatError("the grid holds a value beyond the range of 32-bit floats");
  }
  return rounded;
}

// Band 1 read as doubles a band of rows at a time (so that no value is
// rounded before its no-data test, scale and offset), into the image's rows
// from the south.
void ReadValues(GDALRasterBandH band, const GdalWords& words, GridImage& image) {
  const ValueMeaning meaning = MeaningOf(band);
  const auto columns = static_cast<std::size_t>(image.columns);
  const std::int32_t rowsAtOnce =
      static_cast<std::int32_t>(std::max<std::size_t>(1, (std::size_t{1} << 20) / columns));
  std::vector<double> stored;
  for (std::int32_t top = 0; top < image.rows; top += rowsAtOnce) {
    const std::int32_t count = std::min(rowsAtOnce, image.rows - top);
    stored.resize(static_cast<std::size_t>(count) * columns);
    if (GDALRasterIO(band, GF_Read, 0, top, image.columns, count, stored.data(), image.columns,
                     count, GDT_Float64, 0, 0) != CE_None) {
      throw GridFormatError("reading band 1 failed: " + words.LastOr("GDAL gave no reason"));
    }
    for (std::int32_t k = 0; k < count; ++k) {
      // Row top + k from the north is row rows - 1 - (top + k) from the south.
      float* row = &image.At(image.rows - 1 - (top + k), 0);
      const double* from = stored.data() + static_cast<std::size_t>(k) * columns;
      for (std::size_t c = 0; c < columns; ++c) row[c] = GridValueOf(from[c], meaning);
    }
  }
}

GridImage ReadDataset(GDALDatasetH dataset, const GdalWords& words) {
  GridImage image;
  image.format = GridFormat::Gdal;
  GDALDriverH driver = GDALGetDatasetDriver(dataset);
  image.driver = driver != nullptr ? GDALGetDriverShortName(driver) : "unknown";
  const std::string raster = image.driver + " raster";
  if (GDALGetRasterCount(dataset) < 1) {
    char** subdatasets = GDALGetMetadata(dataset, "SUBDATASETS");
    const int count = CSLCount(subdatasets) / 2;
    throw GridFormatError("the " + raster + " has no band" +
                          (count > 0 ? " of its own but " + std::to_string(count) +
                                           " subdatasets; convert the one wanted with GDAL"
                                     : ""));
  }
  const bool hasCrs = GDALGetSpatialRef(dataset) != nullptr;
  CheckCrs(dataset, raster);
  image.rows = GDALGetRasterYSize(dataset);
  image.columns = GDALGetRasterXSize(dataset);
  Place(dataset, raster, hasCrs, image);

  GDALRasterBandH band = GDALGetRasterBand(dataset, 1);
  const GDALDataType type = GDALGetRasterDataType(band);
  if (type == GDT_Unknown || GDALDataTypeIsComplex(type)) {
    throw GridFormatError("band 1 of the " + raster + " holds " + GDALGetDataTypeName(type) +
                          " values; real numbers are needed");
  }
  CheckMemoryForValues(image);
  image.values.resize(static_cast<std::size_t>(image.rows) *
                      static_cast<std::size_t>(image.columns));
  ReadValues(band, words, image);
  return image;
}

}  // namespace

GridImage ReadGdalRaster(GridFileReading& file) {
  RegisterDrivers();
  const GdalWords words;
  const std::string& path = file.Channel().name;
  std::unique_ptr<InMemoryFile> bytes;
  if (path.empty() || file.Size() < 0) {
    bytes = std::make_unique<InMemoryFile>(file.Whole());
    RefuseEndless(file.Channel());
  }
  const OpenDataset dataset(GDALOpenEx(bytes ? bytes->Name().c_str() : path.c_str(),
                                       GDAL_OF_RASTER | GDAL_OF_READONLY, nullptr, nullptr,
                                       nullptr));
  if (dataset.Get() == nullptr) throw GridFileUnclaimed();
  return ReadDataset(dataset.Get(), words);
}

}  // namespace quorvel
