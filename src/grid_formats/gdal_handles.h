#pragma once

#include <string>
#include <vector>

#include "grid_formats/gdal_library.h"

namespace quorvel {

// While it lives, GDAL's messages on this thread go to it instead of the
// standard error: its failures and warnings are kept for the refusals'
// words, its debug lines dropped.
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
  // Every failure and warning GDAL told while it lived, the first few of
  // them joined ("; "), each once; empty when it told none.
  std::string Troubles() const {
    std::string joined;
    for (const std::string& trouble : troubles_) joined += (joined.empty() ? "" : "; ") + trouble;
    if (dropped_ > 0) joined += " (and " + std::to_string(dropped_) + " more)";
    return joined;
  }

 private:
  static void CPL_STDCALL Keep(CPLErr level, CPLErrorNum, const char* message) {
    const char* why = nullptr;
    const GdalLibrary* gdal = Gdal(&why);
    auto* words = static_cast<GdalWords*>(gdal->CPLGetErrorHandlerUserData());
    if (words == nullptr || message == nullptr || level < CE_Warning) return;
    if (level >= CE_Failure) words->last_ = message;
    words->Note(message);
  }
  void Note(const std::string& message) {
    constexpr std::size_t MostTold = 3;
    for (const std::string& told : troubles_) {
      if (told == message) return;
    }
    if (troubles_.size() < MostTold) {
      troubles_.push_back(message);
    } else {
      ++dropped_;
    }
  }

  const GdalLibrary& gdal_;
  std::string last_;
  std::vector<std::string> troubles_;
  int dropped_ = 0;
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
