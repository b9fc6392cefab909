/*
 * Opens a grid for a command and words the failures of files named on the command line.
 * OpenGridFor ties the steps together: it arms the ending for a grid cut short, opens the file,
 * then either warns of uneven spacing and returns the grid, or prints the failure and returns
 * nothing. BandNumber stands apart, parsing a band's number before any file is opened with it.
 */
#include "command_files/command_file.h"

#include <charconv>
#include <stdexcept>

#include "grid/open_grid.h"
#include "grid_formats/header_rules.h"
#include "os/mapped_file_fault.h"
#include "text_files/io_failure.h"

namespace quorvel {

std::string WithSystemText(const std::string& message, const std::string& systemText) {
  return systemText.empty() ? message : message + " (" + systemText + ")";
}

std::string FileFailureText(const std::string& concerning, std::int32_t ioCode,
                            const std::string& message, const std::string& systemText,
                            std::string_view program) {
  // The message and the system's text are dropped here, so a caller that knows the code may pass
  // both empty, as OpenGridFor does.
  if (ioCode == IoCode::SharingViolation) {
    return concerning + " is in use by another program (another " + std::string(program) + " run?)";
  }
  return concerning + ": " + WithSystemText(message, systemText);
}

std::string FileFailureText(const std::string& concerning, const Failure& failure,
                            std::string_view program) {
  // A failure that is not an IoFailure has no code; it passes 0 and gets the general wording.
  const auto* io = dynamic_cast<const IoFailure*>(&failure);
  return FileFailureText(concerning, io == nullptr ? 0 : io->Code(), failure.what(),
                         failure.SystemText(), program);
}

void WarnOfSpacing(const LoadedGrid& grid, const FileArgument& file, std::ostream& err) {
  if (grid.Format() != GridFormat::Text) return;
  const std::string warning = SpacingWarning(grid.Bounds());
  if (!warning.empty()) err << "warning: grid file " << file.Shown() << ": " << warning << '\n';
}

void EndRunIfGridCutShort(const FileArgument& grid) {
  EndProcessOnMappedFileFault("error: grid file " + grid.Shown() + " changed while it was read\n");
}

std::int32_t BandNumber(const std::string& text) {
  std::int32_t band = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), band);
  // from_chars stops at the first character it cannot use, so the end has to be checked too: "3x"
  // is refused there, "0" and "-1" by the range, and a number too large by the error code.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || band < 1) {
    throw std::invalid_argument("--band takes a band's number from 1, not \"" + text + "\"");
  }
  return band;
}

const char* const BandUsage =
    "--band N reads band N, from 1, of a grid file that holds several (a netCDF\n"
    "variable with a time or band dimension of more than one step, or a raster\n"
    "of several bands, read through GDAL); such a file is refused without it,\n"
    "naming its bands, and --info then lists them.\n";

std::optional<LoadedGrid> OpenGridFor(const FileArgument& file, bool lookUpInPlace,
                                      std::ostream& statusOut, std::ostream& err,
                                      std::string_view program) {
  // Armed before the grid is opened, so that reads made while opening are covered as well.
  if (lookUpInPlace) EndRunIfGridCutShort(file);
  GridOpenOptions options;
  options.lookUpInPlace = lookUpInPlace;
  options.band = file.band;
  try {
    LoadedGrid grid = OpenGrid(file.ChannelName(), options);
    WarnOfSpacing(grid, file, err);
    return grid;
  } catch (const GridOpenError& error) {
    // A header that broke its rules is told by its status first, as the
    // window tells it; any other failure by its error first.
    const std::string described =
        error.IoCode() == IoCode::SharingViolation
            ? FileFailureText("grid file " + file.Shown(), error.IoCode(), "", "", program)
            : error.Described();
    if (!error.ToldByStatus()) err << "error: " << described << '\n';
    if (!error.Status().empty()) statusOut << "grid: " << error.Status() << '\n';
    // Flushed before anything more goes to err, so the status comes first when both streams reach
    // the same terminal.
    statusOut.flush();
    if (error.ToldByStatus()) err << "error: " << described << '\n';
    return std::nullopt;
  }
}

}  // namespace quorvel
