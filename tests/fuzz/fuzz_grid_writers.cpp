// The writers on any grid the GTX reader makes of arbitrary bytes: each
// format either refuses the grid in words or writes a file that its own
// reader reads back as the same nodes, bit for bit, at the same places; PGM
// within half its scale step, its columns from 0 E.
#include <bit>
#include <cmath>
#include <string>

#include "fuzz_check.h"
#include "fuzz_program.h"
#include "grid/loaded_grid.h"
#include "grid_formats/geotiff_reader.h"
#include "grid_formats/grid_format_table.h"
#include "grid_formats/gtx_reader.h"
#include "grid_formats/isg_reader.h"
#include "grid_formats/pgm_reader.h"
#include "grid_formats/text_grid_reader.h"
#include "text_files/io_failure.h"
#include "text_files/text_channel.h"

namespace {

using namespace quorvel;

class StringSink : public GridByteSink {
 public:
  void Write(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

GridImage ReadBack(GridFormat format, const std::string& bytes) {
  switch (format) {
    case GridFormat::Gtx:
      return ReadGtx(bytes);
    case GridFormat::Isg:
      return ReadIsg(bytes);
    case GridFormat::GeoTiff:
      return ReadGeoTiff(bytes);
    case GridFormat::Pgm:
      return ReadPgm(bytes);
    default: {
      TextChannel channel;
      OpenReadMemory(channel, bytes.data(), bytes.size());
      GridFileReading file(channel, false);
      GridImage image = ReadTextGrid(file);
      CheckIo();
      return image;
    }
  }
}

bool Near(double a, double b, double scale) { return std::fabs(a - b) <= 1e-9 * scale; }

// A PGM holds the globe from 0 E in samples: each node is found at its
// longitude, within half a scale step and a float's rounding.
void CheckPgm(const LoadedGrid& grid, const GridToWrite& written, GridImage back) {
  const double scale = back.scaling.scale;
  LoadedGrid pgm;
  FUZZ_CHECK(LoadedGrid::FromImage(std::move(back), pgm) == ImageFit::Loaded);
  FUZZ_CHECK(pgm.Rows() == written.rows);
  const std::int32_t turn = pgm.FileColumns();
  for (std::int32_t r = 0; r < written.rows; ++r) {
    for (std::int32_t c = 0; c < written.columns; ++c) {
      const double steps = std::nearbyint(written.west / written.lonStep) + c;
      const auto k = static_cast<std::int32_t>(std::fmod(std::fmod(steps, turn) + turn, turn));
      const double was = grid.Node(c + 1, r + 1), is = pgm.Node(k + 1, r + 1);
      FUZZ_CHECK(std::fabs(was - is) <= scale / 2 + 1e-6 * std::fabs(was) + 1e-30);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  GridImage image;
  try {
    image = ReadGtx(fuzz::AsText(data, size));
  } catch (const Failure&) {
    return 0;
  }
  // The command writes only grids that load.
  LoadedGrid grid;
  if (LoadedGrid::FromImage(std::move(image), grid) != ImageFit::Loaded) return 0;
  const GridHeader& nodes = grid.OuterNodes();
  GridToWrite toWrite;
  toWrite.south = nodes.south;
  toWrite.west = nodes.west;
  toWrite.latStep = nodes.latStep;
  toWrite.lonStep = nodes.lonStep;
  toWrite.rows = grid.Rows();
  toWrite.columns = grid.FileColumns();
  toWrite.row = [&grid](std::int32_t r, float* values) {
    for (std::int32_t c = 0; c < grid.FileColumns(); ++c) values[c] = grid.Node(c + 1, r + 1);
  };

  for (const GridFormatRow& row : GridFormatTable()) {
    if (row.writer.write == nullptr) continue;
    StringSink sink;
    try {
      row.writer.write(toWrite, sink);
    } catch (const GridWriteError&) {
      continue;  // refused in words
    }
    // What a format writes, its reader takes.
    GridImage back = ReadBack(row.format, sink.text);
    if (row.format == GridFormat::Pgm) {
      CheckPgm(grid, toWrite, std::move(back));
      continue;
    }
    FUZZ_CHECK(back.rows == toWrite.rows && back.columns == toWrite.columns);
    const bool text = row.format == GridFormat::Text;
    const double south = text ? back.textHeader.south : back.south;
    const double west = text ? back.textHeader.west : back.west;
    FUZZ_CHECK(Near(south, toWrite.south, 180) &&
               Near(west, toWrite.west, std::fabs(toWrite.west) + 360));
    for (std::int32_t r = 0; r < toWrite.rows; ++r) {
      for (std::int32_t c = 0; c < toWrite.columns; ++c) {
        const float was = grid.Node(c + 1, r + 1);
        const float is = back.values[static_cast<std::size_t>(r) * toWrite.columns + c];
        FUZZ_CHECK(std::isnan(was)
                       ? std::isnan(is)
                       : std::bit_cast<std::uint32_t>(was) == std::bit_cast<std::uint32_t>(is));
      }
    }
  }
  return 0;
}
