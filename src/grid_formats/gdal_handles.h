#pragma once

#include <string>

#include "grid_formats/gdal_library.h"

namespace quorvel {

// While it lives, GDAL's messages on this thread go to it instead of the
// standard error: its failures are kept for the refusals' words, its
// warnings and debug lines dropped.
class GdalWords {
 public:
  explicit GdalWords(const GdalLibrary& gdal) : gdal_(gdal) {
    gdal_.CPLErrorReset();
    gdal_.CPLPushErrorHandlerEx(Keep, this);
  }
  ~GdalWords() { gdal_.CPLPopErrorHandler(); }
  GdalWords(const GdalWords&) = delete;
  GdalWords& operator=(const GdalWords&) = delete;

  // GDAL's last failure on this thread, or the fallback when it gave none.
  std::string LastOr(const std::string& fallback) const { return last_.empty() ? fallback : last_; }

 private:
  static void CPL_STDCALL Keep(CPLErr level, CPLErrorNum, const char* message) {
    const char* why = nullptr;
    const GdalLibrary* gdal = Gdal(&why);
    auto* words = static_cast<GdalWords*>(gdal->CPLGetErrorHandlerUserData());
    if (words != nullptr && level >= CE_Failure && message != nullptr) words->last_ = message;
  }

  const GdalLibrary& gdal_;
  std::string last_;
};

// A dataset GDAL opened (null when it opened none), closed when it goes.
class OpenDataset {
 public:
  OpenDataset(const GdalLibrary& gdal, GDALDatasetH dataset) : gdal_(gdal), dataset_(dataset) {}
  ~OpenDataset() {
    if (dataset_ != nullptr) gdal_.GDALClose(dataset_);
  }
  OpenDataset(const OpenDataset&) = delete;
  OpenDataset& operator=(const OpenDataset&) = delete;
  GDALDatasetH Get() const { return dataset_; }

 private:
  const GdalLibrary& gdal_;
  GDALDatasetH dataset_;
};

}  // namespace quorvel
