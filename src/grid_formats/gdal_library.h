#pragma once

#include <cpl_error.h>
#include <cpl_string.h>
#include <cpl_vsi.h>
#include <gdal.h>
#include <ogr_srs_api.h>

namespace quorvel {

// GDAL's C functions the reader calls. GDAL and the hundred libraries it
// pulls in are loaded only when a file needs them: a program that reads only
// the tool's own formats starts as quickly, and within as little address
// space, as without it.
#define QUORVEL_GDAL_FUNCTIONS(X) \
  X(CPLErrorReset)                \
  X(CPLPushErrorHandlerEx)        \
  X(CPLPopErrorHandler)           \
  X(CPLGetErrorHandlerUserData)   \
  X(CSLCount)                     \
  X(VSIFileFromMemBuffer)         \
  X(VSIFCloseL)                   \
  X(VSIUnlink)                    \
  X(GDALAllRegister)              \
  X(GDALOpenEx)                   \
  X(GDALClose)                    \
  X(GDALGetDatasetDriver)         \
  X(GDALGetDriverShortName)       \
  X(GDALGetMetadata)              \
  X(GDALGetSpatialRef)            \
  X(GDALGetGeoTransform)          \
  X(GDALGetRasterCount)           \
  X(GDALGetRasterXSize)           \
  X(GDALGetRasterYSize)           \
  X(GDALGetRasterBand)            \
  X(GDALGetRasterDataType)        \
  X(GDALDataTypeIsComplex)        \
  X(GDALGetDataTypeName)          \
  X(GDALGetRasterNoDataValue)     \
  X(GDALGetRasterScale)           \
  X(GDALGetRasterOffset)          \
  X(GDALRasterIO)                 \
  X(OSRIsGeographic)              \
  X(OSRGetAngularUnits)           \
  X(OSRGetAuthorityName)          \
  X(OSRGetAuthorityCode)          \
  X(OSRGetName)

struct GdalLibrary {
#define QUORVEL_GDAL_POINTER(name) decltype(&::name) name = nullptr;
  QUORVEL_GDAL_FUNCTIONS(QUORVEL_GDAL_POINTER)
#undef QUORVEL_GDAL_POINTER
};

// GDAL's functions, its library loaded and its drivers registered the first
// time (on any thread); nullptr when it cannot be loaded, with why in
// `why` ("libgdal.so.32: cannot open shared object file: ...").
const GdalLibrary* Gdal(const char** why);

}  // namespace quorvel
