#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "grid/loaded_grid.h"
#include "grid_formats/grid_header.h"
#include "grid_formats/grid_image.h"
#include "number_text/failure.h"

namespace quorvel {

// What the caller of OpenGrid allows.
struct GridOpenOptions {
  // A file whose format allows it (GTX) may be looked up where it lies,
  // mapped into memory, instead of read: for callers that are done with the
  // grid before the file may change. A window keeps its grid while the file
  // may be rewritten under it, so it has the values read.
  bool lookUpInPlace = false;
  // The most memory the grid's values may take when they are read into
  // memory, if less than the process may use; 0 for no limit of the
  // caller's own. (A file looked up in place takes none.)
  std::uint64_t memoryLimit = 0;
  // Told when a text grid's header has passed its rules, before its values
  // are read.
  std::function<void(const GridHeader&)> headerPassed;
  // The band to read, from 1, of a file that holds several (a netCDF
  // variable with a time or band dimension), which is refused without one;
  // 0 for none. A band beyond the file's is refused.
  std::int32_t band = 0;
};

// Why a grid file did not open.
enum class GridOpenFailure {
  NotFound,       // no such file or folder
  Access,         // the system refused it, or it is a folder
  UnknownFormat,  // not a grid file of a known format
  Invalid,        // not a valid grid of its format
  TooLarge,       // its values need more memory than may be used
  InputOutput,    // a read failed
};

// A grid file that did not open: the kind, the file, the message the error
// box shows, the system's own words where it failed, and how the refusal
// stands (the refusal's status is the one the grid is then told by: empty
// where it is not the grid that is wrong, a file that cannot be read, a grid
// too large for memory).
class GridOpenError : public Failure {
 public:
  GridOpenError(GridOpenFailure kind, FailureType type, std::string shownName,
                const std::string& message, std::string systemText, GridRefusal refusal,
                bool messageNamesFile = false, std::int32_t ioCode = 0);

  GridOpenFailure Kind() const { return kind_; }
  // The file as a user reads its name: its path, or "standard input".
  const std::string& ShownName() const { return shownName_; }
  std::string SystemText() const override { return systemText_; }
  std::string Status() const { return refusal_.status; }
  // The bounds are refused with the file, and shown as unknown.
  bool BoundsRefused() const { return refusal_.boundsRefused; }
  // A text grid's header broke its rules: the status tells it, no error.
  bool ToldByStatus() const { return refusal_.toldByStatus; }
  // The whole story in one line: "grid file F: File not found (No such file
  // or directory)".
  std::string Described() const;
  // The input/output code of a file operation that failed, 0 for none.
  std::int32_t IoCode() const { return ioCode_; }

 private:
  GridOpenFailure kind_;
  std::string shownName_;
  std::string systemText_;
  GridRefusal refusal_;
  bool messageNamesFile_;
  std::int32_t ioCode_;
};

// Opens a grid file of any format, told by its content, and loads it; the
// empty path is the standard input. Raises GridOpenError; the text channel's
// pending failure is then clear.
LoadedGrid OpenGrid(const std::string& path, const GridOpenOptions& options = {});

}  // namespace quorvel
