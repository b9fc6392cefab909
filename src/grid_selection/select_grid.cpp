#include "grid_selection/select_grid.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "grid/header_rules.h"
#include "grid_formats/detect_format.h"
#include "grid_formats/geotiff_reader.h"
#include "grid_formats/gtx_reader.h"
#include "grid_formats/isg_reader.h"
#include "grid_selection/text_grid_values.h"
#include "number_text/float_failure.h"
#include "number_text/format_fixed.h"
#include "number_text/io_failure.h"
#include "number_text/real_to_int.h"
#include "program/dispatch.h"

namespace quorvel {

namespace {

const char* const NotAValidGridFile = "not a valid grid file";
const char* const TooLargeStatus = "not a valid grid file: more than 3000 rows or columns";
const char* const Unknown = " ?";

// No grid file goes on beyond these: a text grid of 3000 x 3000 values is
// some 100 MB, and a grid of any other format is held in memory whole. A
// source that does (a device, a stream that never ends) is refused there.
constexpr std::uint64_t LargestTextGridBytes = std::uint64_t{2} << 30;
constexpr std::uint64_t LargestGridFileBytes = std::uint64_t{16} << 30;

// Closes a channel that an error left open. A flag set before an open that
// failed leaves nothing to close, and is passed over.
void CloseLeftOpen(TextChannel& channel, bool& openFlag) {
  if (!openFlag) return;
  if (IsOpen(channel)) {
    CloseChannel(channel);
    CheckIo();
  }
  openFlag = false;
}

// One statement: six numbers, each stored as a double as soon as it is read,
// then the rest of the line; one check for them all.
void ReadHeader(TextChannel& file, GridHeader& header) {
  header.fi1 = StoreDouble(ReadNumber(file));
  header.fi2 = StoreDouble(ReadNumber(file));
  header.la1 = StoreDouble(ReadNumber(file));
  header.la2 = StoreDouble(ReadNumber(file));
  header.dfi = StoreDouble(ReadNumber(file));
  header.dla = StoreDouble(ReadNumber(file));
  SkipLine(file);
  CheckIo();
}

void ShowHeader(const GridHeader& header, FormView& form) {
  form.SetCaption(LabelId::Label2, FormatFixed(header.fi1, 8, 2));
  form.SetCaption(LabelId::Label1, FormatFixed(header.fi2, 8, 2));
  form.SetCaption(LabelId::Label3, FormatFixed(header.la1, 8, 2));
  form.SetCaption(LabelId::Label4, FormatFixed(header.la2, 8, 2));
  form.SetCaption(LabelId::Label5, FormatFixed(header.dfi, 8, 3));
  form.SetCaption(LabelId::Label6, FormatFixed(header.dla, 8, 3));
}

void ShowInvalidHeader(const std::string& status, FormView& form) {
  form.SetCaption(LabelId::Label8, status);
  for (LabelId label : {LabelId::Label1, LabelId::Label2, LabelId::Label3, LabelId::Label4,
                        LabelId::Label5, LabelId::Label6}) {
    form.SetCaption(label, Unknown);
  }
}

// Refuses a grid file that went on past its limit, once its reading is done.
void RefuseEndless(const TextChannel& file, FormView& form) {
  if (!file.overLimit) return;
  ShowInvalidHeader(NotAValidGridFile, form);
  throw CommandRefused(std::string(NotAValidGridFile) + ": it goes on past " +
                       std::to_string(file.readLimit >> 30) +
                       " GB, more than any grid of its format holds");
}

// A grid file's bytes as a reader takes them.
class ChannelBytes : public ByteSource {
 public:
  explicit ChannelBytes(TextChannel& channel) : channel_(channel) {}
  std::size_t Read(char* destination, std::size_t size) override {
    return ReadBytes(channel_, destination, size);
  }
  std::int64_t Left() override { return BytesLeft(channel_); }

 private:
  TextChannel& channel_;
};

// A regular grid file read at any offset, as libtiff reads.
class FileRandomAccess : public RandomAccessBytes {
 public:
  FileRandomAccess(TextChannel& channel, std::uint64_t size) : channel_(channel), size_(size) {}
  std::uint64_t Size() override { return size_; }
  std::size_t ReadAt(std::uint64_t offset, char* destination, std::size_t size) override {
    if (offset >= size_) return 0;
    return ReadBytesAt(channel_, destination, size, offset);
  }

 private:
  TextChannel& channel_;
  std::uint64_t size_;
};

// The name a refusal gives the format's reader.
const char* ReaderName(GridFormat format) {
  return format == GridFormat::Isg ? "ISG" : GridFormatName(format);
}

// A GTX, ISG or GeoTIFF grid from the open file, loaded as the grid: a GTX
// in a regular file mapped where it lies when the state asks for it; a GTX,
// and an ISG in a regular file, read as it goes, a GeoTIFF in a regular file
// where it lies, anything else read whole first. A file its reader cannot take is refused with what
// was wrong, and leaves the grid not loaded.
void LoadOtherFormat(ProgramState& state, FormView& form, GridFormat format) {
  state.GridFile.readLimit = LargestGridFileBytes;
  GridImage image;
  try {
    const std::int64_t size = RegularFileSize(state.GridFile);
    MappedFile mapped;
    if (format == GridFormat::Gtx && state.LookUpGridFilesInPlace &&
        size <= static_cast<std::int64_t>(state.GridFile.readLimit)) {
      mapped = MapRegularFile(state.GridFile);
    }
    if (mapped) {
      // Looked up where it lies: nothing read, nothing copied.
      image = MapGtx(std::move(mapped));
    } else if (format == GridFormat::Gtx) {
      // Read as it goes, straight into the values.
      ChannelBytes source(state.GridFile);
      image = ReadGtx(source);
    } else if (format == GridFormat::Isg && size >= 0) {
      // Read as it goes; a file whose size is known can be told short first.
      ChannelBytes source(state.GridFile);
      image = ReadIsg(source);
    } else if (format == GridFormat::GeoTiff && size >= 0) {
      // Read where it lies, its tiles as they are decoded.
      FileRandomAccess source(state.GridFile, static_cast<std::uint64_t>(size));
      image = ReadGeoTiff(source);
    } else {
      std::string bytes;
      ReadRemaining(state.GridFile, bytes);
      CheckIo();
      image = format == GridFormat::Isg ? ReadIsg(bytes) : ReadGeoTiff(bytes);
    }
  } catch (const GridFormatError& error) {
    CheckIo();  // a failed read ends the values early: the failure is what counts
    RefuseEndless(state.GridFile, form);
    ShowInvalidHeader(NotAValidGridFile, form);
    throw CommandRefused(std::string("not a valid ") + ReaderName(format) +
                         " grid: " + error.what());
  }
  CheckIo();
  CloseChannel(state.GridFile);
  CheckIo();
  RefuseEndless(state.GridFile, form);
  switch (LoadedGrid::FromImage(std::move(image), state.Grid)) {
    case ImageFit::NoSpan:
      ShowInvalidHeader(NotAValidGridFile, form);
      throw CommandRefused(std::string("not a valid ") + ReaderName(format) +
                           " grid: its span is too small to place points in");
    case ImageFit::Loaded:
      break;
  }
  state.GridValid = true;
  ShowHeader(state.Grid.OuterNodes(), form);
  form.SetCaption(LabelId::Label8, "");
  form.SetCaption(LabelId::Label17, "");
}

}  // namespace

void Button1Click(ProgramState& state, FormView& form) {
  CloseLeftOpen(state.PointFile, state.PointFileOpen);
  CloseLeftOpen(state.OutputFile, state.OutputFileOpen);

  std::string fileName = "*.*";
  if (!form.ExecuteDialog(DialogId::OpenDialog1, fileName)) return;
  ++state.GridLoads;
  // A grid too large for memory is refused before any of its values is read;
  // the grid loaded before then stays loaded, as if it had not been chosen.
  const bool wasValid = state.GridValid;
  const std::string previousName = state.GridFileName;
  form.SetCaption(LabelId::Label8, NotAValidGridFile);
  state.GridValid = false;
  state.GridFileProblem.clear();
  state.GridFileName = fileName;
  form.SetCaption(LabelId::Label7, state.GridFileName);

  AssignName(state.GridFile, state.GridFileName);
  OpenRead(state.GridFile);
  CheckIo();
  const TextStart start = SkipByteOrderMark(state.GridFile);
  CheckIo();
  if (start == TextStart::Utf16) {
    CloseChannel(state.GridFile);
    CheckIo();
    throw CommandRefused(Utf16Refusal);
  }
  const GridFormat format = DetectGridFormat(PeekStart(state.GridFile, FormatDetectionBytes));
  CheckIo();
  if (format == GridFormat::Unknown) {
    CloseChannel(state.GridFile);
    CheckIo();
    throw CommandRefused(
        "not a grid file of a known format: it is neither a text grid (six numbers first) nor a "
        "GTX, ISG 2.0 or GeoTIFF file");
  }
  if (format != GridFormat::Text) {
    try {
      LoadOtherFormat(state, form, format);
    } catch (const GridMemoryError&) {
      state.GridValid = wasValid;
      state.GridFileName = previousName;
      if (wasValid) {
        form.SetCaption(LabelId::Label7, previousName);
        form.SetCaption(LabelId::Label8, "");
      }
      throw;
    }
    return;
  }
  state.GridFile.readLimit = LargestTextGridBytes;
  ReadHeader(state.GridFile, state.Header);
  RefuseEndless(state.GridFile, form);
  // The file is read once: a valid header's values follow from where it
  // stands, which gives what opening it again and reading the header once
  // more would, and also reads a pipe, a FIFO or the standard input.
  const HeaderVerdict verdict = TestHeader(state.Header);
  if (verdict != HeaderVerdict::Valid) {
    CloseChannel(state.GridFile);
    CheckIo();
  }
  switch (verdict) {
    case HeaderVerdict::BrokenRules:
      state.GridFileProblem = state.GridFile.numbersPastEnd == 6 ? "the file holds no numbers"
                                                                 : HeaderProblem(state.Header);
      ShowInvalidHeader(NotAValidGridFile, form);
      return;
    case HeaderVerdict::TooLarge:
      ShowInvalidHeader(TooLargeStatus, form);
      return;
    case HeaderVerdict::Valid:
      break;
  }
  ShowHeader(state.Header, form);
  form.SetCaption(LabelId::Label8, "");
  form.SetCaption(LabelId::Label17, "");
  const std::int64_t missing = LoadGridBody(state);
  if (missing > 0) {
    // Nodes the file does not hold would read as zeros: values nobody
    // measured, looked up as if they were. (A source cut at its limit ends
    // early too, and is told as such.)
    const std::int64_t rows = state.Grid.Rows(), columns = state.Grid.Columns();
    state.Grid = LoadedGrid();
    RefuseEndless(state.GridFile, form);
    form.SetCaption(LabelId::Label8, NotAValidGridFile);
    throw CommandRefused(std::string(NotAValidGridFile) + ": it holds " +
                         std::to_string(rows * columns - missing) + " of the " +
                         std::to_string(rows * columns) + " values its header asks for (" +
                         std::to_string(rows) + " rows of " + std::to_string(columns) + ")");
  }
}

std::int64_t LoadGridBody(ProgramState& state) {
  const GridHeader& first = state.Header;
  const std::int32_t rows = RoundToInt(GridSizeBeforeRounding(first.fi1, first.fi2, first.dfi));
  const std::int32_t columns = RoundToInt(GridSizeBeforeRounding(first.la1, first.la2, first.dla));
  // The old grid goes before the new one is made: one grid is held at a
  // time.
  state.Grid = LoadedGrid();
  state.Grid = LoadedGrid::ForText(first, rows, columns);

  const std::int64_t missing = ReadTextGridValues(state.GridFile, state.Grid);
  CloseChannel(state.GridFile);
  CheckIo();
  if (missing > 0) return missing;
  state.GridValid = true;
  return 0;
}

}  // namespace quorvel
