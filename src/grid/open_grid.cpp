#include "grid/open_grid.h"

#include <filesystem>
#include <new>
#include <utility>

#include "grid_formats/grid_file_reading.h"
#include "grid_formats/grid_format_table.h"
#include "number_text/float_failure.h"
#include "text_files/io_failure.h"
#include "text_files/text_channel.h"

namespace quorvel {

GridOpenError::GridOpenError(GridOpenFailure kind, FailureType type, std::string shownName,
                             const std::string& message, std::string systemText,
                             GridRefusal refusal, bool messageNamesFile, std::int32_t ioCode)
    : Failure(type, message),
      kind_(kind),
      shownName_(std::move(shownName)),
      systemText_(std::move(systemText)),
      refusal_(refusal),
      messageNamesFile_(messageNamesFile),
      ioCode_(ioCode) {}

std::string GridOpenError::Described() const {
  if (messageNamesFile_) return std::string("grid file ") + what();
  std::string text = "grid file " + shownName_ + ": " + what();
  if (!systemText_.empty()) text += " (" + systemText_ + ")";
  return text;
}

namespace {

// A failure that leaves the bounds as they were shown (not read yet, or read
// and passed), told by the status given: empty where it is not the grid that
// is wrong.
constexpr GridRefusal Kept(const char* status = "") { return {status, false, false}; }

// One opening: the file, its format, and whether a text grid's header has
// passed (a failure after it is not the header's).
class GridOpening {
 public:
  GridOpening(const std::string& path, const GridOpenOptions& options)
      : path_(path), shown_(path.empty() ? "standard input" : path), options_(options) {}

  LoadedGrid Open() {
    try {
      return Load();
    } catch (const GridOpenError&) {
      throw;
    } catch (const IoFailure& failure) {
      throw FromIo(failure);
    } catch (const FloatFailure& failure) {
      throw Refused(GridOpenFailure::Invalid, failure.Type(), failure.what(),
                    Kept(NotValidUnlessPassed()));
    } catch (const GridMemoryError& failure) {
      throw TooLarge(failure.what());
    } catch (const std::bad_alloc&) {
      throw TooLarge("Out of memory");
    }
  }

 private:
  LoadedGrid Load() {
    AssignName(channel_, path_);
    OpenRead(channel_);
    CheckIo();
    const TextStart start = SkipByteOrderMark(channel_);
    CheckIo();
    if (const char* refusal = WideTextRefusal(start)) {
      throw Refused(GridOpenFailure::UnknownFormat, FailureType::Refused, refusal,
                    Kept(NotAValidGridFile));
    }
    const GridFormatRow* row = FormatClaiming(PeekStart(channel_, FormatDetectionBytes));
    CheckIo();
    if (row == nullptr) throw Unclaimed("");
    row_ = row;
    channel_.readLimit = row->largestFile;

    GridImage image;
    {
      const ScopedMemoryLimit limit(options_.memoryLimit);
      GridFileReading file(channel_, options_.lookUpInPlace);
      file.band = options_.band;
      file.headerPassed = [this](const GridHeader& header) {
        headerPassed_ = true;
        if (options_.headerPassed) options_.headerPassed(header);
      };
      try {
        image = row->read(file);
      } catch (const GridFileUnclaimed& unclaimed) {
        CheckIo();
        throw Unclaimed(unclaimed.what());
      } catch (const GridFormatError& error) {
        CheckIo();  // a failed read ends the values early: the failure is what counts
        RefuseEndlessFile(error.Refusal());
        throw Refused(GridOpenFailure::Invalid, FailureType::Refused,
                      InTheFormatsWords(error.what()), error.Refusal());
      }
    }
    CheckIo();
    CloseChannel(channel_);
    CheckIo();
    RefuseEndlessFile({});
    if (options_.band > image.bands) {
      throw Refused(GridOpenFailure::Invalid, FailureType::Refused,
                    InTheFormatsWords("band " + std::to_string(options_.band) +
                                      " was chosen, and the file holds " +
                                      (image.bands == 1 ? std::string("one band only")
                                                        : std::to_string(image.bands) + " bands")),
                    Kept(NotAValidGridFile));
    }
    LoadedGrid grid;
    if (LoadedGrid::FromImage(std::move(image), grid) == ImageFit::NoSpan) {
      throw Refused(GridOpenFailure::Invalid, FailureType::Refused,
                    InTheFormatsWords("its span is too small to place points in"), {});
    }
    return grid;
  }

  // A refusal as the format's reader words it: "not a valid GTX grid: ...".
  std::string InTheFormatsWords(const std::string& what) const {
    if (row_->refusalName == nullptr) return what;
    return std::string("not a valid ") + row_->refusalName + " grid: " + what;
  }

  // A source that went on past what any grid of its format holds is told
  // as such, whatever its reader made of the bytes before the limit.
  void RefuseEndlessFile(GridRefusal refusal) {
    try {
      RefuseEndless(channel_);
    } catch (const GridFormatError& error) {
      refusal.status = NotAValidGridFile;
      refusal.boundsRefused = true;
      refusal.toldByStatus = false;
      throw Refused(GridOpenFailure::Invalid, FailureType::Refused, error.what(), refusal);
    }
  }

  // A file no format claims, or one its row claimed but found no grid of
  // its format in after all (GDAL opens no raster in it): the refusal of a
  // file of no known format, or the row's own words for it.
  GridOpenError Unclaimed(const std::string& words) const {
    return Refused(GridOpenFailure::UnknownFormat, FailureType::Refused,
                   words.empty() ? "not a grid file of a known format: " + NoFormatClaims() : words,
                   Kept(NotAValidGridFile));
  }

  const char* NotValidUnlessPassed() const { return headerPassed_ ? "" : NotAValidGridFile; }

  GridOpenError Refused(GridOpenFailure kind, FailureType type, const std::string& message,
                        GridRefusal refusal) const {
    ClearPendingIoCode();
    return GridOpenError(kind, type, shown_, message, "", refusal);
  }

  GridOpenError TooLarge(const std::string& message) const {
    ClearPendingIoCode();
    return GridOpenError(GridOpenFailure::TooLarge, FailureType::OutOfMemory, shown_, message, "",
                         Kept());
  }

  GridOpenError FromIo(const IoFailure& failure) const {
    ClearPendingIoCode();
    const GridRefusal refusal = Kept();
    switch (failure.Code()) {
      case IoCode::FileNotFound:
      case IoCode::PathNotFound:
        return GridOpenError(GridOpenFailure::NotFound, failure.Type(), shown_, failure.what(),
                             failure.SystemText(), refusal);
      case IoCode::AccessDenied:
      case IoCode::SharingViolation: {
        std::error_code error;
        if (!path_.empty() && std::filesystem::is_directory(path_, error)) {
          return GridOpenError(GridOpenFailure::Access, failure.Type(), shown_,
                               shown_ + " is a folder, not a file", "", refusal, true);
        }
        return GridOpenError(GridOpenFailure::Access, failure.Type(), shown_, failure.what(),
                             failure.SystemText(), refusal, false, failure.Code());
      }
      case IoCode::InvalidNumericInput:
        return GridOpenError(GridOpenFailure::Invalid, failure.Type(), shown_, failure.what(),
                             failure.SystemText(), Kept(NotValidUnlessPassed()));
      default:
        return GridOpenError(GridOpenFailure::InputOutput, failure.Type(), shown_, failure.what(),
                             failure.SystemText(), refusal);
    }
  }

  const std::string& path_;
  const std::string shown_;
  const GridOpenOptions& options_;
  TextChannel channel_;
  const GridFormatRow* row_ = nullptr;
  bool headerPassed_ = false;
};

}  // namespace

LoadedGrid OpenGrid(const std::string& path, const GridOpenOptions& options) {
  GridOpening opening(path, options);
  return opening.Open();
}

}  // namespace quorvel
