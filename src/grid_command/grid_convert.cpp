#include "grid_command/grid_convert.h"

#include <new>
#include <string>

#include "batch/batch_form.h"
#include "batch/batch_run.h"
#include "grid/loaded_grid.h"
#include "grid_command/grid_region.h"
#include "os/same_file.h"
#include "text_files/io_failure.h"
#include "text_files/text_channel.h"

namespace quorvel {

namespace {

// Where the nodes of a loaded grid lie, as a cut sees them.
NodeLayout LayoutOf(const LoadedGrid& grid) {
  return CutLayout(grid.Placement(), grid.WrapsLongitude(), grid.Columns() > grid.FileColumns());
}

// The block of the grid's nodes as a writer takes it.
GridToWrite BlockToWrite(const LoadedGrid& grid, const NodeLayout& layout, const NodeBlock& block,
                         const std::string& name) {
  GridToWrite out;
  out.south = block.firstRow == 0 ? layout.south : layout.south + block.firstRow * layout.latStep;
  out.west =
      block.firstColumn == 0 ? layout.west : layout.west + block.firstColumn * layout.lonStep;
  out.latStep = layout.latStep;
  out.lonStep = layout.lonStep;
  out.rows = block.rows;
  out.columns = block.columns;
  out.geoidHeights = GridFormatRowOf(grid.Format()).geoidHeights;
  out.name = name;
  out.row = [&grid, block, columns = layout.ColumnsRound()](std::int32_t r, float* values) {
    const std::int32_t row = block.firstRow + r + 1;
    for (std::int32_t k = 0; k < block.columns; ++k) {
      values[k] = grid.Node((block.firstColumn + k) % columns + 1, row);
    }
  };
  return out;
}

// The grid's file name without its folder and extension, as a header names
// the grid.
std::string BaseName(const FileArgument& grid) {
  if (grid.given == "-") return "";
  std::string name = grid.given.substr(grid.given.find_last_of("/\\") + 1);
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0)
    name.resize(dot);
  return name;
}

// The writers' bytes through the output channel, each failure raised at once.
class ChannelSink : public GridByteSink {
 public:
  explicit ChannelSink(TextChannel& channel) : channel_(channel) {}
  void Write(std::string_view bytes) override {
    WriteBlock(channel_, bytes);
    CheckIo();
  }

 private:
  TextChannel& channel_;
};

// The output may not be the grid file, however it is spelt.
bool IsTheGridFile(const std::string& output, const FileArgument& grid) {
  return grid.given == "-" ? NamesTheStandardInput(output) : NameTheSameFile(output, grid.given);
}

}  // namespace

int RunConvert(const GridCommandCall& call, std::ostream& out, std::ostream& err) {
  // The command ends with its write: the grid file may be looked up in place.
  const std::optional<LoadedGrid> grid = OpenGridFor(call.grid, true, err, err, "quorvel-grid");
  if (!grid) return BatchFailed;
  const std::string outputFile = "output file " + call.output;
  if (IsTheGridFile(call.output, call.grid)) {
    err << "error: " << outputFile << " is the grid file "
        << (call.grid.given == "-" ? std::string("read from standard input") : call.grid.given)
        << "; choose another name\n";
    return BatchFailed;
  }

  const NodeLayout layout = LayoutOf(*grid);
  NodeBlock block{0, layout.rows, 0, layout.columns};
  if (call.region) {
    try {
      // The nodes bicubic lookups in the region read, too.
      block = WithBicubicMargin(layout, NodesCovering(layout, *call.region));
    } catch (const RegionError& refused) {
      err << "error: grid file " << call.grid.Shown() << ": " << refused.what() << '\n';
      return BatchFailed;
    }
    if (const std::string reading = RegionReading(layout, *call.region); !reading.empty()) {
      err << "warning: grid file " << call.grid.Shown() << ": " << reading << '\n';
    }
  }
  const GridToWrite toWrite = BlockToWrite(*grid, layout, block, BaseName(call.grid));

  TextChannel channel;
  AssignName(channel, call.output);
  try {
    OpenWrite(channel);
    CheckIo();
    ChannelSink sink(channel);
    call.format->writer.write(toWrite, sink);
    CloseChannel(channel);
    CheckIo();
  } catch (const IoFailure& failure) {
    DiscardWrite(channel);
    ClearPendingIoCode();
    err << "error: " << FileFailureText(outputFile, failure, "quorvel-grid") << '\n';
    return BatchFailed;
  } catch (const GridWriteError& refused) {
    DiscardWrite(channel);
    ClearPendingIoCode();
    err << "error: " << outputFile << ": " << refused.what() << '\n';
    return BatchFailed;
  } catch (const std::bad_alloc&) {
    DiscardWrite(channel);
    ClearPendingIoCode();
    err << "error: out of memory\n";
    return BatchFailed;
  }
  out << "convert: " << call.output << ": " << call.format->name << ", " << toWrite.rows
      << " rows x " << toWrite.columns << " columns\n";
  out.flush();
  return BatchWritten;
}

}  // namespace quorvel
