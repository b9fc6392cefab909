/*
 * Turns a greymap of 16-bit samples into a GridImage without decoding the samples. ReadHeader
 * parses and checks the text in front of them, PlacedImage derives the grid from it, and ReadPgm
 * or MapPgm then attaches the sample bytes. ReadPgm copies them into memory the image holds, while
 * MapPgm points into the mapped file and hands that file to the image. Both compare the bytes
 * present with the node count, so the header has to be accepted before any sample is touched.
 */
#include "grid_formats/pgm_reader.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "grid_formats/binary_values.h"

namespace quorvel {

namespace {

// The header, comments included, lies within this many first bytes.
constexpr std::size_t LargestHeader = 65536;

struct PgmHeader {
  std::int64_t width = 0, height = 0, maxval = 0;
  // Optional, so that a missing comment can be told from a legitimate offset of 0.
  std::optional<double> offset, scale;
  std::string description, datum;
  std::size_t dataStart = 0;  // the first sample's byte

  std::uint64_t Count() const {
    return static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
  }
};

// A fixed set rather than std::isspace, which depends on the locale and is undefined for negative
// char values.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A comment of the header: "# Offset -108", "# Scale 0.003", "# Description
// ...", "# Vertical_Datum ..."; others are passed over.
void ReadComment(std::string_view comment, PgmHeader& h) {
  comment = Trimmed(comment);
  const std::size_t space = comment.find_first_of(" \t");
  const std::string_view key = comment.substr(0, space);
  const std::string_view value =
      space == std::string_view::npos ? std::string_view() : Trimmed(comment.substr(space));
  const auto number = [&](std::optional<double>& into) {
    double parsed = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), parsed);
    // The number must take up the whole value, so "0.003 m" is refused, as is an empty value.
    // from_chars also accepts "inf" and "nan", hence the isfinite test.
    if (error != std::errc() || end != value.data() + value.size() || !std::isfinite(parsed)) {
      throw GridFormatError("its \"# " + std::string(key) + "\" is \"" + std::string(value) +
                            "\", not a number");
    }
    into = parsed;
  };
  // Keys are matched exactly, case included, and a repeated comment replaces the earlier one.
  if (key == "Offset") number(h.offset);
  if (key == "Scale") number(h.scale);
  if (key == "Description") h.description = value;
  if (key == "Vertical_Datum") h.datum = value;
}

// The header of "P5", width, height and maxval, with comments between them,
// and the one blank that ends it.
PgmHeader ReadHeader(std::string_view bytes) {
  if (!LooksLikePgm(bytes)) throw GridFormatError("the file does not start with \"P5\"");
  PgmHeader h;
  std::int64_t* const numbers[] = {&h.width, &h.height, &h.maxval};
  std::size_t at = 2;
  for (std::int64_t* number : numbers) {
    // Comments are looked for before each of the three numbers but not after maxval, where a '#'
    // byte would already be a sample.
    for (;;) {
      while (at < bytes.size() && IsBlank(bytes[at])) ++at;
      if (at == bytes.size() || bytes[at] != '#') break;
      // A comment with no line end runs to the end of the bytes; the number parse below then finds
      // nothing and throws.
      const std::size_t end = std::min(bytes.find('\n', at), bytes.size());
      ReadComment(bytes.substr(at + 1, end - at - 1), h);
      at = end;
    }
    const char* const first = bytes.data() + at;
    const char* const last = bytes.data() + bytes.size();
    const auto [end, error] = std::from_chars(first, last, *number);
    // A number has to be followed by a blank, so "360x" is refused. One that touches the end of
    // the bytes passes here and is reported after the loop as a file ending within its header.
    if (error != std::errc() || end == first || (end != last && !IsBlank(*end))) {
      throw GridFormatError(at >= LargestHeader ? "its header goes on past 64 KB"
                                                : "its width, height and maxval are not three "
                                                  "whole numbers");
    }
    at = static_cast<std::size_t>(end - bytes.data());
  }
  if (at == bytes.size()) throw GridFormatError("the file ends within its header");
  // Exactly one blank is skipped, because a sample's first byte may itself have the value of a
  // blank. As at is below the size here, dataStart is at most the size, and the callers'
  // subtractions cannot wrap.
  h.dataStart = at + 1;  // the one blank after maxval

  if (h.maxval != 65535) {
    throw GridFormatError("its maxval is " + std::to_string(h.maxval) +
                          "; a geoid PGM has 16-bit samples, maxval 65535");
  }
  if (!h.offset) throw GridFormatError("the header has no \"# Offset\" comment");
  if (!h.scale) throw GridFormatError("the header has no \"# Scale\" comment");
  if (!(*h.scale > 0)) throw GridFormatError("its \"# Scale\" is not above 0");
  // Two rows keep height - 1 from being zero in the latitude step. The upper limits make the casts
  // to int32 exact and keep twice the node count within 64 bits.
  if (h.width < 2 || h.height < 2 || h.width > INT32_MAX || h.height > INT32_MAX) {
    throw GridFormatError("the grid needs at least 2 rows and 2 columns, and has " +
                          std::to_string(h.height) + " and " + std::to_string(h.width));
  }
  return h;
}

// The grid the header places: rows from 90 N to 90 S, columns from 0 E
// round the globe.
GridImage PlacedImage(const PgmHeader& h) {
  GridImage image;
  image.format = GridFormat::Pgm;
  image.rows = static_cast<std::int32_t>(h.height);
  image.columns = static_cast<std::int32_t>(h.width);
  image.south = -90;
  image.west = 0;
  // The rows include both poles, so there is one interval fewer than rows; the columns stop one
  // step short of 360, so there are as many intervals as columns. A grid of 4320 by 2161 gets 180
  // / 2160 and 360 / 4320, both 1/12 degree.
  image.latStep = 180.0 / static_cast<double>(h.height - 1);
  image.lonStep = 360.0 / static_cast<double>(h.width);
  CheckPlacement(image);
  image.encoding = NodeEncoding::PgmSamples;
  image.scaling = {*h.offset, *h.scale};
  // The samples stay in file order, first row at 90 N, although south names the opposite edge;
  // this flag carries the difference.
  image.rowsFromNorth = true;
  if (!h.description.empty()) image.details.emplace_back("description", h.description);
  if (!h.datum.empty()) image.details.emplace_back("vertical datum", h.datum);
  // As the header gives them: the fewest digits that read back the same.
  char offset[32], scale[32];
  // to_chars writes no terminating null, so the text's end comes from the returned pointer.
  const std::string_view offsetText(offset, std::to_chars(offset, offset + 32, *h.offset).ptr);
  const std::string_view scaleText(scale, std::to_chars(scale, scale + 32, *h.scale).ptr);
  image.details.emplace_back(
      "values", std::string(offsetText) + " + " + std::string(scaleText) + " x sample");
  return image;
}

[[noreturn]] void RefuseShort(std::uint64_t present, const PgmHeader& h) {
  throw GridFormatError("the samples end after " + std::to_string(present) + " of " +
                        std::to_string(h.Count()) + " nodes (" + std::to_string(h.height) +
                        " rows of " + std::to_string(h.width) + ")");
}

void RefuseBytesAfter(std::uint64_t after, const PgmHeader& h) {
  RefuseBytesAfterValues(after, h.Count(), "samples");
}

}  // namespace

bool LooksLikePgm(std::string_view start) {
  return start.size() >= 3 && start[0] == 'P' && start[1] == '5' && IsBlank(start[2]);
}

GridImage ReadPgm(ByteSource& source) {
  std::string head(LargestHeader, '\0');
  head.resize(source.ReadFully(head.data(), head.size()));
  const PgmHeader h = ReadHeader(head);
  GridImage image = PlacedImage(h);
  const std::uint64_t bytes = 2 * h.Count();
  // Where the size is known, a short file is refused before memory is taken for the grid. For 4 by
  // 3 nodes, 24 bytes are needed; 21 held are reported as 10 of 12 nodes. A negative size means
  // unknown, and the check after reading decides.
  if (const std::int64_t left = source.Left(); left >= 0) {
    const std::uint64_t held = head.size() - h.dataStart + static_cast<std::uint64_t>(left);
    if (held < bytes) RefuseShort(held / 2, h);
  }
  CheckMemoryForValues(image);
  image.fileBytes.resize(bytes);
  // Reading the header usually took samples along with it, and the source will not give those
  // again.
  const std::size_t fromHead = std::min<std::size_t>(head.size() - h.dataStart, bytes);
  std::copy_n(head.data() + h.dataStart, fromHead, image.fileBytes.data());
  const std::size_t read =
      fromHead + source.ReadFully(image.fileBytes.data() + fromHead, bytes - fromHead);
  if (read < bytes) RefuseShort(read / 2, h);
  // Surplus bytes may lie in head, in the source or in both, so the source is read to its end to
  // count them.
  std::uint64_t after = head.size() - h.dataStart - fromHead;
  for (char rest[4096]; const std::size_t n = source.Read(rest, sizeof rest);) after += n;
  RefuseBytesAfter(after, h);
  image.fileValues = image.fileBytes.data();
  return image;
}

GridImage ReadPgm(std::string_view bytes) {
  MemoryBytes source(bytes);
  return ReadPgm(source);
}

GridImage MapPgm(MappedFile&& file) {
  const std::string_view bytes(file.Data(), file.Size());
  const PgmHeader h = ReadHeader(bytes.substr(0, LargestHeader));
  GridImage image = PlacedImage(h);
  const std::uint64_t held = bytes.size() - h.dataStart;
  // Must come before fileValues is set: lookups go straight to the mapping, and a short file would
  // send them past its end.
  if (held < 2 * h.Count()) RefuseShort(held / 2, h);
  RefuseBytesAfter(held - 2 * h.Count(), h);
  // Taken while file still holds the mapping; the move below has to leave the mapped address
  // unchanged.
  image.fileValues = bytes.data() + h.dataStart;
  image.file = std::move(file);
  return image;
}

}  // namespace quorvel
