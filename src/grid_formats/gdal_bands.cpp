#include "grid_formats/gdal_bands.h"

#include <string_view>
#include <vector>

namespace quorvel {

namespace {

// The bands listed in full up to this many; beyond, the first and the last.
constexpr std::size_t MostListed = 8;

// What tells a band from the others: a netCDF band's steps along its extra
// dimensions ("time=6"), or else its description; empty where neither.
std::string BandName(const GdalLibrary& gdal, GDALRasterBandH band) {
  std::string name;
  char** items = gdal.GDALGetMetadata(band, nullptr);
  for (int k = 0; items != nullptr && items[k] != nullptr; ++k) {
    const std::string_view item = items[k];
    constexpr std::string_view Dimension = "NETCDF_DIM_";
    if (item.starts_with(Dimension)) {
      name += (name.empty() ? "" : ", ") + std::string(item.substr(Dimension.size()));
    }
  }
  return name;
}

// The variable a netCDF band belongs to ("z"), empty for other rasters.
std::string VariableOf(const GdalLibrary& gdal, GDALRasterBandH band) {
  char** items = gdal.GDALGetMetadata(band, nullptr);
  for (int k = 0; items != nullptr && items[k] != nullptr; ++k) {
    const std::string_view item = items[k];
    constexpr std::string_view Name = "NETCDF_VARNAME=";
    if (item.starts_with(Name)) return std::string(item.substr(Name.size()));
  }
  return "";
}

// "time=0, time=6, time=12", the middle ones left out of a long list.
std::string Listed(const std::vector<std::string>& names) {
  std::string listed;
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (names.size() > MostListed && k >= MostListed - 1 && k + 1 < names.size()) {
      if (k == MostListed - 1) listed += ", ...";
      continue;
    }
    listed +=
        (k == 0 ? "" : ", ") + (names[k].empty() ? "band " + std::to_string(k + 1) : names[k]);
  }
  return listed;
}

}  // namespace

std::int32_t ChooseBand(const GdalLibrary& gdal, GDALDatasetH dataset, const std::string& raster,
                        std::int32_t chosen, GridImage& image) {
  const std::int32_t count = gdal.GDALGetRasterCount(dataset);
  image.bands = count;
  // One band: a band beyond it is OpenGrid's to refuse, as for every format.
  if (count == 1) return 1;
  std::vector<std::string> names;
  for (std::int32_t k = 1; k <= count; ++k) {
    names.push_back(BandName(gdal, gdal.GDALGetRasterBand(dataset, k)));
  }
  const std::string variable = VariableOf(gdal, gdal.GDALGetRasterBand(dataset, 1));
  const std::string what =
      (variable.empty() ? "the " + raster : "the " + raster + "'s variable " + variable) + " has " +
      std::to_string(count) + " bands (" + Listed(names) + ")";
  if (chosen == 0) {
    throw GridFormatError(what + "; choose one, 1 to " + std::to_string(count) + ", with --band N");
  }
  if (chosen > count) {
    throw GridFormatError(what + ", and band " + std::to_string(chosen) + " was chosen");
  }
  const std::string& name = names[static_cast<std::size_t>(chosen - 1)];
  image.details.emplace_back("bands", std::to_string(count) + " (" + Listed(names) + "); band " +
                                          std::to_string(chosen) +
                                          (name.empty() ? "" : " (" + name + ")") + " read");
  return chosen;
}

}  // namespace quorvel
