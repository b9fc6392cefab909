#include "point_tables/piece_reader.h"

#include <cstring>

#include "os/file_system.h"
#include "text_files/io_failure.h"

namespace quorvel {

namespace {

constexpr char CtrlZ = 26;

// Where the last whole line of bytes ends, or 0: after its last LF, or else
// after the last CR that has a byte after it other than LF. Only the bytes
// from the offset are searched (those before hold no line end), so that a
// line of any length is searched once.
std::size_t LastLineEnd(const std::string& bytes, std::size_t from) {
  const std::string_view searched = std::string_view(bytes).substr(from);
  const std::size_t lf = searched.rfind('\n');
  if (lf != std::string_view::npos) return from + lf + 1;
  if (searched.size() < 2) return 0;
  const std::size_t cr = searched.rfind('\r', searched.size() - 2);
  return cr == std::string_view::npos ? 0 : from + cr + 1;
}

}  // namespace

bool PieceReader::ReadMore(std::string& bytes) {
  // Waits for input in short steps, so that a stop is seen while a pipe is
  // quiet.
  while (!stop_.load() && !HoldsBytes(input_) && !file_system::WaitReadable(input_.handle, 100)) {
  }
  if (stop_.load()) return false;
  const std::size_t old = bytes.size();
  bytes.resize(old + readSize_);
  // Bytes held from a look at the file's start come first.
  const std::size_t n = ReadBytes(input_, bytes.data() + old, readSize_);
  bytes.resize(old + n);
  if (n == 0) return false;
  if (!endsAtCtrlZ_) return true;
  const void* ctrlZ = std::memchr(bytes.data() + old, CtrlZ, n);
  if (ctrlZ != nullptr) {
    bytes.resize(static_cast<const char*>(ctrlZ) - bytes.data());
    return false;
  }
  return true;
}

bool PieceReader::Next(Piece& piece) {
  if (finalGiven_ || stop_.load()) return false;
  std::string bytes = std::move(rest_);
  rest_.clear();
  std::size_t searched = 0;
  for (;;) {
    if (!end_ && !ReadMore(bytes)) {
      if (stop_.load() || PendingIoCode() != 0) return false;
      end_ = true;
    }
    if (end_) {
      piece = {sequence_++, std::move(bytes), true};
      finalGiven_ = true;
      return true;
    }
    const std::size_t cut = LastLineEnd(bytes, searched);
    // A CR at the end is told only by the byte after it.
    searched = bytes.empty() ? 0 : bytes.size() - 1;
    if (cut > 0) {
      rest_.assign(bytes, cut, std::string::npos);
      bytes.resize(cut);
      piece = {sequence_++, std::move(bytes), false};
      return true;
    }
  }
}

}  // namespace quorvel
