/*
 * Settles the name and format of a picture, then writes its finished bytes through a TextChannel.
 * The two naming functions only look at the text of the name; the disk is touched in
 * WritePictureFile alone.
 */
#include "map/picture_file.h"

#include "points/output_to_file.h"
#include "program/dispatch.h"
#include "text_files/io_failure.h"
#include "text_files/text_channel.h"

namespace quorvel {

std::string PictureFileName(const std::string& name) {
  const std::size_t base = name.find_last_of("/\\");
  const std::size_t dot = name.rfind('.');
  // A dot before the last separator belongs to a folder: "maps.v2/out" has its dot at 6 and its
  // separator at 7, so it becomes "maps.v2/out.png".
  if (dot == std::string::npos || (base != std::string::npos && dot < base)) return name + ".png";
  std::string extension = name.substr(dot);
  for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (extension != ".png") {
    throw CommandRefused("The picture " + name +
                         " does not end in .png; a picture is written only as PNG");
  }
  // Only the copy of the extension was lowered, so "A.PNG" keeps its spelling.
  return name;
}

std::string ReportPictureFileName(const std::string& name, PictureFormat& format) {
  const std::size_t base = name.find_last_of("/\\");
  const std::size_t dot = name.rfind('.');
  // Set before the early return, so that a name without an extension also leaves with a format.
  format = PictureFormat::Png;
  if (dot == std::string::npos || (base != std::string::npos && dot < base)) return name + ".png";
  std::string extension = name.substr(dot);
  for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (extension == ".svg") {
    format = PictureFormat::Svg;
  } else if (extension == ".pdf") {
    format = PictureFormat::Pdf;
  } else if (extension != ".png") {
    throw CommandRefused("The picture " + name +
                         " does not end in .png, .svg or .pdf; a picture is written only as one"
                         " of them");
  }
  return name;
}

void WritePictureFile(const ProgramState& state, const std::string& name, std::string_view png) {
  // Refused before the channel is opened, so there is nothing to discard.
  RefuseAnInputAsOutput(state, name, "picture");
  TextChannel file;
  AssignName(file, name);
  try {
    OpenWrite(file);
    // Each step is checked before the next one; the check after closing catches a failure that
    // shows only then.
    CheckIo();
    WriteBlock(file, png);
    CheckIo();
    CloseChannel(file);
    CheckIo();
  } catch (...) {
    // The unfinished output is dropped and the pending code cleared before the first error goes on
    // to the caller.
    DiscardWrite(file);
    ClearPendingIoCode();
    throw;
  }
}

}  // namespace quorvel
