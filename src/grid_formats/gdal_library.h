#pragma once

#include <cpl_error.h>
#include <cpl_string.h>
#include <cpl_vsi.h>
#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

namespace quorvel {

// GDAL's C functions the readers call (rasters for grids, vectors for the
// map's overlays). GDAL and the hundred libraries it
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
  X(OSRGetPrimeMeridian)          \
  X(OSRGetAuthorityName)          \
  X(OSRGetAuthorityCode)          \
  X(OSRGetName)                   \
  X(GDALDatasetGetLayerCount)     \
  X(GDALDatasetGetLayer)          \
  X(OGR_L_ResetReading)           \
  X(OGR_L_GetNextFeature)         \
  X(OGR_L_GetSpatialRef)          \
  X(OGR_F_GetGeometryRef)         \
  X(OGR_F_Destroy)                \
  X(OGR_G_GetGeometryType)        \
  X(OGR_GT_Flatten)               \
  X(OGR_G_GetGeometryCount)       \
  X(OGR_G_GetGeometryRef)         \
  X(OGR_G_GetPointCount)          \
  X(OGR_G_GetX)                   \
  X(OGR_G_GetY)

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
