#include "grid_formats/gdal_reader.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "grid_formats/esri_ascii_count.h"
#include "grid_formats/gdal_bands.h"
#include "grid_formats/gdal_handles.h"
#include "grid_formats/gdal_library.h"
#include "grid_formats/grid_format_table.h"
#include "grid_formats/netcdf_classic_extent.h"
#include "grid_formats/prime_meridians.h"

namespace quorvel {

bool ClaimsAnyFile(std::string_view) { return true; }

namespace {

// ---- the file GDAL opens -------------------------------------------------------

// A file's bytes as GDAL's in-memory file, for a source GDAL cannot open by
// its name (the standard input, a pipe); removed again when done.
class InMemoryFile {
 public:
  InMemoryFile(const GdalLibrary& gdal, std::string bytes) : gdal_(gdal), bytes_(std::move(bytes)) {
    static std::atomic<std::uint64_t> count{0};
    name_ = "/vsimem/quorvel_grid_" + std::to_string(++count);
    VSILFILE* file =
        gdal_.VSIFileFromMemBuffer(name_.c_str(), reinterpret_cast<GByte*>(bytes_.data()),
                                   static_cast<vsi_l_offset>(bytes_.size()), FALSE);
    if (file == nullptr) throw GridFileUnclaimed();
    gdal_.VSIFCloseL(file);
  }
  ~InMemoryFile() { gdal_.VSIUnlink(name_.c_str()); }
  InMemoryFile(const InMemoryFile&) = delete;
  InMemoryFile& operator=(const InMemoryFile&) = delete;

  const std::string& Name() const { return name_; }
  const std::string& Bytes() const { return bytes_; }

 private:
  const GdalLibrary& gdal_;
  std::string bytes_;
  std::string name_;
};

// ---- where the nodes lie -------------------------------------------------------

// The raster's CRS must be geographic in degrees; one without a CRS is taken
// as such when its nodes lie where latitudes and longitudes do (checked with
// the placement).
void CheckCrs(const GdalLibrary& gdal, GDALDatasetH dataset, const std::string& raster) {
  OGRSpatialReferenceH crs = gdal.GDALGetSpatialRef(dataset);
  if (crs == nullptr) return;
  if (gdal.OSRIsGeographic(crs)) {
    char* unitName = nullptr;
    const double radians = gdal.OSRGetAngularUnits(crs, &unitName);
    constexpr double Degree = 0.0174532925199433;
    if (std::fabs(radians - Degree) <= Degree * 1e-9) return;
    throw GridFormatError("the " + raster + "'s latitudes and longitudes are in " +
                          (unitName != nullptr ? std::string(unitName) : "units") +
                          ", not degrees");
  }
  std::string named;
  const char* authority = gdal.OSRGetAuthorityName(crs, nullptr);
  const char* code = gdal.OSRGetAuthorityCode(crs, nullptr);
  if (authority != nullptr && code != nullptr) named = std::string(authority) + ":" + code;
  const char* name = gdal.OSRGetName(crs);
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
void Place(const GdalLibrary& gdal, GDALDatasetH dataset, const std::string& raster, bool hasCrs,
           GridImage& image) {
  double gt[6];
  if (gdal.GDALGetGeoTransform(dataset, gt) != CE_None) {
    // A picture, not a grid: nothing places its pixels on the globe.
    throw GridFileUnclaimed("not a grid file of a known format: GDAL opens it as a " + raster +
                            ", but nothing places its pixels on the globe");
  }
  if (gt[2] != 0 || gt[4] != 0) {
    throw GridFormatError("the " + raster +
                          "'s geotransform is rotated; only a north-up grid can be read");
  }
  if (gt[5] > 0) {
    throw GridFormatError("the " + raster + " is south-up; only a north-up grid can be read");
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

ValueMeaning MeaningOf(const GdalLibrary& gdal, GDALRasterBandH band, const std::string& named) {
  ValueMeaning meaning;
  int has = 0;
  const double noData = gdal.GDALGetRasterNoDataValue(band, &has);
  if (has) {
    meaning.hasNoData = true;
    // A 32-bit float band's no-data value is the float nearest to it, as
    // GDAL compares them.
    meaning.noData = gdal.GDALGetRasterDataType(band) == GDT_Float32
                         ? static_cast<double>(static_cast<float>(noData))
                         : noData;
  }
  has = 0;
  const double scale = gdal.GDALGetRasterScale(band, &has);
  if (has) meaning.scale = scale;
  has = 0;
  const double offset = gdal.GDALGetRasterOffset(band, &has);
  if (has) meaning.offset = offset;
  if (!std::isfinite(meaning.scale) || !std::isfinite(meaning.offset)) {
    throw GridFormatError(named + "'s scale or offset is not a finite number");
  }
  // Every value would be the offset: a file whose scale was never set.
  if (meaning.scale == 0) throw GridFormatError(named + "'s scale is 0");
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

// The band read as doubles, in windows of about a million values (a band of
// rows, or pieces of a row when a row is longer), so that no value is
// rounded before its no-data test, scale and offset, and the doubles take
// little memory beside the values; the rows are turned to run from the south.
void ReadValues(const GdalLibrary& gdal, GDALRasterBandH band, const std::string& named,
                const GdalWords& words, GridImage& image) {
  const ValueMeaning meaning = MeaningOf(gdal, band, named);
  constexpr std::int32_t Window = 1 << 20;
  const std::int32_t width = std::min(image.columns, Window);
  const std::int32_t height = std::max(1, Window / image.columns);
  std::vector<double> stored;
  for (std::int32_t top = 0; top < image.rows; top += height) {
    const std::int32_t rows = std::min(height, image.rows - top);
    for (std::int32_t left = 0; left < image.columns; left += width) {
      const std::int32_t columns = std::min(width, image.columns - left);
      stored.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));
      if (gdal.GDALRasterIO(band, GF_Read, left, top, columns, rows, stored.data(), columns, rows,
                            GDT_Float64, 0, 0) != CE_None) {
        throw GridFormatError("reading " + named +
                              " failed: " + words.LastOr("GDAL gave no reason"));
      }
      const double* from = stored.data();
      for (std::int32_t k = 0; k < rows; ++k) {
        // Row top + k from the north is row rows - 1 - (top + k) from the south.
        float* to = &image.At(image.rows - 1 - (top + k), left);
        for (std::int32_t c = 0; c < columns; ++c) to[c] = GridValueOf(*from++, meaning);
      }
    }
  }
}

GridImage ReadDataset(const GdalLibrary& gdal, GDALDatasetH dataset, const GdalWords& words,
                      std::int32_t chosenBand) {
  GridImage image;
  image.format = GridFormat::Gdal;
  GDALDriverH driver = gdal.GDALGetDatasetDriver(dataset);
  image.driver = driver != nullptr ? gdal.GDALGetDriverShortName(driver) : "unknown";
  const std::string raster = image.driver + " raster";
  if (gdal.GDALGetRasterCount(dataset) < 1) {
    char** subdatasets = gdal.GDALGetMetadata(dataset, "SUBDATASETS");
    const int count = gdal.CSLCount(subdatasets) / 2;
    throw GridFormatError("the " + raster + " has no band" +
                          (count > 0 ? " of its own but " + std::to_string(count) +
                                           " subdatasets; convert the one wanted with GDAL"
                                     : ""));
  }
  const bool hasCrs = gdal.GDALGetSpatialRef(dataset) != nullptr;
  CheckCrs(gdal, dataset, raster);
  image.rows = gdal.GDALGetRasterYSize(dataset);
  image.columns = gdal.GDALGetRasterXSize(dataset);
  Place(gdal, dataset, raster, hasCrs, image);
  if (OGRSpatialReferenceH crs = gdal.GDALGetSpatialRef(dataset); crs != nullptr) {
    // Longitudes counted from another prime meridian than Greenwich's.
    char* meridian = nullptr;
    const double east = gdal.OSRGetPrimeMeridian(crs, &meridian);
    if (!std::isfinite(east)) {
      throw GridFormatError("the " + raster + "'s prime meridian is not a finite longitude");
    }
    CountFromGreenwich(image, meridian != nullptr ? meridian : "its prime meridian", east);
    CheckPlacement(image);
  }

  const std::int32_t number = ChooseBand(gdal, dataset, raster, chosenBand, image);
  GDALRasterBandH band = gdal.GDALGetRasterBand(dataset, number);
  const GDALDataType type = gdal.GDALGetRasterDataType(band);
  if (type == GDT_Unknown || gdal.GDALDataTypeIsComplex(type)) {
    throw GridFormatError("band " + std::to_string(number) + " of the " + raster + " holds " +
                          gdal.GDALGetDataTypeName(type) + " values; real numbers are needed");
  }
  CheckMemoryForValues(image);
  image.values.resize(static_cast<std::size_t>(image.rows) *
                      static_cast<std::size_t>(image.columns));
  ReadValues(gdal, band, "band " + std::to_string(number), words, image);
  return image;
}

// A netCDF classic file shorter than its header says: the netCDF library
// reads the missing values as zeros, and neither it nor GDAL says a word.
void RefuseCutShortNetCdf(RandomAccessBytes& file) {
  const std::optional<std::uint64_t> extent = NetCdfClassicExtent(file);
  const std::uint64_t size = file.Size();
  if (extent && *extent > size) {
    throw GridFormatError("the netCDF file is cut short: its header places values up to byte " +
                          std::to_string(*extent) + ", and it holds " + std::to_string(size) +
                          " bytes");
  }
}

// An ESRI ASCII grid short of values: GDAL reads a value missing at the end,
// after a line end, as 0 and says nothing.
void RefuseShortEsriAscii(ByteSource& bytes, std::int64_t rows, std::int64_t columns) {
  const std::uint64_t held = EsriAsciiValueCount(bytes);
  const auto wanted = static_cast<std::uint64_t>(rows * columns);
  if (held < wanted) {
    throw GridFormatError("the ESRI ASCII grid holds " + std::to_string(held) +
                          " values, short of its nrows x ncols = " + std::to_string(wanted));
  }
}

}  // namespace

GridImage ReadGdalRaster(GridFileReading& file) {
  const char* why = nullptr;
  const GdalLibrary* gdal = Gdal(&why);
  if (gdal == nullptr) {
    throw GridFileUnclaimed("not a grid file of a known format: " + NoFormatClaims() +
                            " (GDAL could not be loaded to try it: " + why + ")");
  }
  GdalWords words(*gdal);  // written to by GDAL's calls through its handler
  const std::string& path = file.Channel().name;
  std::unique_ptr<InMemoryFile> bytes;
  if (path.empty() || file.Size() < 0) {
    bytes = std::make_unique<InMemoryFile>(*gdal, file.Whole());
    RefuseEndless(file.Channel());
  }
  const OpenDataset dataset(
      *gdal, gdal->GDALOpenEx(bytes ? bytes->Name().c_str() : path.c_str(),
                              GDAL_OF_RASTER | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
  if (dataset.Get() == nullptr) throw GridFileUnclaimed();
  // Files cut short that GDAL reads without a word.
  GDALDriverH driver = gdal->GDALGetDatasetDriver(dataset.Get());
  const std::string driverName = driver != nullptr ? gdal->GDALGetDriverShortName(driver) : "";
  if (driverName == "netCDF") {
    if (bytes) {
      MemoryRandomAccess memory(bytes->Bytes());
      RefuseCutShortNetCdf(memory);
    } else {
      RefuseCutShortNetCdf(file.Offsets());
    }
  } else if (driverName == "AAIGrid") {
    const std::int64_t rows = gdal->GDALGetRasterYSize(dataset.Get());
    const std::int64_t columns = gdal->GDALGetRasterXSize(dataset.Get());
    if (bytes) {
      MemoryBytes memory(bytes->Bytes());
      RefuseShortEsriAscii(memory, rows, columns);
    } else {
      RefuseShortEsriAscii(file.Stream(), rows, columns);
    }
  }
  GridImage image = ReadDataset(*gdal, dataset.Get(), words, file.band);
  // What GDAL read while it warned or failed may be zeros or worse: a
  // raster short of values, a block it could not decode.
  if (const std::string troubles = words.Troubles(); !troubles.empty()) {
    throw GridFormatError("GDAL read the " + image.driver +
                          " raster with errors or warnings: " + troubles);
  }
  return image;
}

}  // namespace quorvel
