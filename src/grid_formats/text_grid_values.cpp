#include "grid_formats/text_grid_values.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "number_text/float_failure.h"
#include "number_text/parse_number.h"
#include "number_text/token_pieces.h"
#include "os/parallel_bands.h"
#include "os/worker_crew.h"
#include "text_files/io_failure.h"

namespace quorvel {

namespace {

constexpr char EndOfDataMark = 26;

// The number tokens of a grid file, as ReadNumber cuts them: runs of codes
// above 32, at most MaxTokenLength characters each. (The data has been cut
// at its first character 26, which no reading passes.)
struct GridTokens {
  static bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }
  static std::string_view Next(const char*& p, const char* end) {
    while (p != end && IsBlank(*p)) ++p;
    const char* const start = p;
    const char* const limit =
        end - p > TextChannel::MaxTokenLength ? p + TextChannel::MaxTokenLength : end;
    while (p != limit && !IsBlank(*p)) ++p;
    return {start, static_cast<std::size_t>(p - start)};
  }
};

// Value k of the file, from 0, is node (column, row) of the grid.
struct NodePlace {
  std::int32_t column;
  std::int32_t row;

  NodePlace(std::size_t k, std::int32_t rows, std::int32_t columns)
      : column(1 + static_cast<std::int32_t>(k % static_cast<std::size_t>(columns))),
        row(rows - static_cast<std::int32_t>(k / static_cast<std::size_t>(columns))) {}
  void Advance(std::int32_t columns) {
    if (++column > columns) column = 1, --row;
  }
};

// A token's value as a 32-bit float, as ConvertNumberToken and StoreSingle
// give it, without recording or raising anything: false where either would.
bool StoredValue(std::string_view token, float& stored) {
  Extended value;
  if (!ParseShortDecimal(token.data(), token.data() + token.size(), value)) {
    try {
      const ParsedNumber parsed = ParseNumber(token);
      if (parsed.errorPos != 0) return false;
      value = parsed.value;
    } catch (const Failure&) {
      return false;
    }
  }
  stored = static_cast<float>(value);
  return !(std::isinf(stored) && !std::isinf(value));
}

// Reads the buffer full after its first held bytes, chunkBytes more: how many
// bytes it then holds, fewer than it can at the end of the data (or where a
// read failed, recording its code).
std::size_t FillChunk(TextChannel& file, std::vector<char>& buffer, std::size_t held,
                      std::size_t chunkBytes) {
  buffer.resize(held + chunkBytes);
  while (held < buffer.size()) {
    const std::size_t n = ReadBytes(file, buffer.data() + held, buffer.size() - held);
    if (n == 0) break;
    held += n;
  }
  return held;
}

// How much of a chunk that the data goes on after holds whole tokens: up to
// its last blank, or for a chunk with no blank at all (one run of
// characters) whole tokens from its start.
std::size_t WholeTokens(std::string_view data) {
  std::size_t usable = data.size();
  while (usable > 0 && !GridTokens::IsBlank(data[usable - 1])) --usable;
  if (usable > 0) return usable;
  return data.size() / TextChannel::MaxTokenLength * TextChannel::MaxTokenLength;
}

}  // namespace

std::int64_t ReadTextGridValuesOneThread(TextChannel& file, GridImage& grid) {
  const std::int64_t pastEndBefore = file.numbersPastEnd;
  for (std::int32_t r = grid.Rows(); r >= 1; --r) {
    for (std::int32_t c = 1; c <= grid.Columns(); ++c) {
      Extended value;
      if (!ReadPlainNumber(file, value)) value = ReadNumber(file);
      grid.SetNode(c, r, StoreSingle(value));
      CheckIo();
    }
  }
  return file.numbersPastEnd - pastEndBefore;
}

std::int64_t ReadTextGridValues(TextChannel& file, GridImage& grid, const TextGridChunks& chunks) {
  // A failure already pending is raised after the first value, as one
  // thread raises it.
  if (PendingIoCode() != 0) return ReadTextGridValuesOneThread(file, grid);
  const std::int32_t rows = grid.Rows(), columns = grid.Columns();
  const std::size_t count = static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
  const int pieceCount = chunks.pieces > 0 ? chunks.pieces : Cores();
  const std::size_t chunkBytes = std::max<std::size_t>(chunks.bytes, TextChannel::MaxTokenLength);

  std::vector<ConvertedPiece<float>> pieces(static_cast<std::size_t>(pieceCount));
  WorkerCrew crew(pieceCount);
  // Two buffers: the file is read into one while the other's values are
  // converted. Each starts with the unfinished token the other left.
  std::vector<char> buffers[2];
  int current = 0;
  std::size_t held = FillChunk(file, buffers[current], 0, chunkBytes);
  std::size_t done = 0;  // values placed
  bool dataEnd = held < chunkBytes;
  while (done < count) {
    std::string_view data(buffers[current].data(), held);
    if (const std::size_t mark = data.find(EndOfDataMark); mark != std::string_view::npos) {
      data = data.substr(0, mark);
      dataEnd = true;
    }
    const std::size_t usable = dataEnd ? data.size() : WholeTokens(data);

    // The chunk's values are converted by the crew while this thread reads
    // the next chunk behind the unfinished token.
    const std::vector<std::string_view> parts =
        CutAtBlanks<GridTokens>(data.substr(0, usable), pieces.size());
    crew.Start(pieceCount, [&](int k) {
      ConvertTokens<GridTokens>(parts[k], count - done, pieces[k], StoredValue);
    });
    std::size_t next = 0;
    std::vector<char>& following = buffers[1 - current];
    if (!dataEnd) {
      const std::size_t carried = held - usable;
      following.resize(carried + chunkBytes);
      std::memcpy(following.data(), data.data() + usable, carried);
      next = FillChunk(file, following, carried, chunkBytes);
    }
    crew.Wait();

    // The pieces' values in the file's order, up to the first refused one;
    // each piece's placed by a thread of its own.
    const PiecesInOrder<float> order = OrderPieces(pieces, done, count);
    crew.Start(pieceCount, [&](int k) {
      NodePlace place(order.firsts[k], rows, columns);
      for (std::size_t i = 0; i < order.taken[k]; ++i, place.Advance(columns)) {
        grid.SetNode(place.column, place.row, pieces[k].values[i]);
      }
    });
    crew.Wait();
    if (order.refusal != nullptr) {
      // One thread would have stopped there, the values after it not read,
      // and a failed read ahead of it not met.
      ClearPendingIoCode();
      const NodePlace failed(order.end, rows, columns);
      const Extended value = ConvertNumberToken(order.refusal->refusedToken);
      grid.SetNode(failed.column, failed.row, StoreSingle(value));
      CheckIo();
      throw std::logic_error("a grid value was refused, yet it reads");
    }
    done = order.end;
    if (dataEnd) break;
    held = next;
    dataEnd = next < following.size();
    current = 1 - current;
  }
  // A read that failed ahead of the last value is not one that reading the
  // values meets.
  if (done == count) ClearPendingIoCode();
  // Where the values end early, one thread reads each missing one as 0, and
  // raises a failed read at the first of them.
  const std::int64_t missing = static_cast<std::int64_t>(count - done);
  if (missing > 0) {
    ++file.numbersPastEnd;
    CheckIo();
    file.numbersPastEnd += missing - 1;
  }
  return missing;
}

}  // namespace quorvel
