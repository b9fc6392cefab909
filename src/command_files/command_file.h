#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "grid/loaded_grid.h"
#include "number_text/failure.h"

// A file named on a command line, and a grid opened from it, as every
// command (and the web service's catalogue) opens one and tells its failure.
namespace quorvel {

// A file argument as the user gave it, and as the channels name it ("-" is
// the standard stream, an empty channel name).
struct FileArgument {
  std::string given;
  // For a grid file: the band to read of one that holds several (--band),
  // from 1; 0 for none.
  std::int32_t band = 0;
  std::string ChannelName() const { return given == "-" ? std::string() : given; }
  std::string Shown() const { return given == "-" ? "standard input" : given; }
};

// --band's value, as every command that opens a grid reads it: a band's
// number from 1. Raises std::invalid_argument in the user's words.
std::int32_t BandNumber(const std::string& text);

// What --band does, for the commands' usage texts.
extern const char* const BandUsage;

// A failure's message with the operating system's own words after it, when
// the system failed: "I/O error 112 (No space left on device)".
std::string WithSystemText(const std::string& message, const std::string& systemText);

// A failure of a file as a command line tells it after "error: ": the file
// (concerning: "result file R") and the failure's words with the system's
// own; or, where another open holds the file (the sharing refused it),
// "result file R is in use by another program (another quorvel-batch run?)",
// program being the command's own name. ioCode: the failure's input/output
// code, 0 for none.
std::string FileFailureText(const std::string& concerning, std::int32_t ioCode,
                            const std::string& message, const std::string& systemText,
                            std::string_view program);
std::string FileFailureText(const std::string& concerning, const Failure& failure,
                            std::string_view program);

// A text grid whose spacing does not divide its span: a warning on err
// naming the file; nothing for any other grid.
void WarnOfSpacing(const LoadedGrid& grid, const FileArgument& file, std::ostream& err);

// A grid looked up where it lies may be cut short by another program while
// the command runs: from this call on, the command then ends with "error:
// grid file F changed while it was read" and exit status 1, its results
// dropped, instead of dying of the fault.
void EndRunIfGridCutShort(const FileArgument& grid);

// Opens the grid file as "Select grid" opens it, and prints what that
// prints: a failure on err, the grid's status on statusOut, a warning for a
// text grid whose spacing does not divide its span. Empty when it did not
// open. A grid looked up in place ends the run as EndRunIfGridCutShort
// tells, should it be cut short.
std::optional<LoadedGrid> OpenGridFor(const FileArgument& file, bool lookUpInPlace,
                                      std::ostream& statusOut, std::ostream& err,
                                      std::string_view program);

}  // namespace quorvel
