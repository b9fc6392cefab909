#include "python/grid_file.h"

#include <filesystem>
#include <sstream>

#include "batch/batch_form.h"
#include "number_text/io_failure.h"

namespace quorvel {

namespace {

// The first error line the batch command printed, without its "error: ".
std::string FirstError(const std::string& printed) {
  std::istringstream lines(printed);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("error: ")) return line.substr(7);
  }
  return printed;
}

}  // namespace

GridFile::GridFile(const std::string& path) : path_(path), state_(new ProgramState()) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) {
    throw GridFileError("grid file " + path + ": File not found", true);
  }
  // The grid is read into memory of its own, as the window reads it: a
  // Python session keeps it while the file may change.
  state_->LookUpGridFilesInPlace = false;
  const FileArgument files[3] = {{path}, {"-"}, {"-"}};
  std::ostringstream printed;
  const bool loaded = SelectGridFor(*state_, files, printed, printed);
  ClearPendingIoCode();
  if (!loaded) throw GridFileError(FirstError(printed.str()), false);
  summary_ = SummarizeGrid(state_->Grid);
}

}  // namespace quorvel
