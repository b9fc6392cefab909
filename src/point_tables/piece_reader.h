#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>

#include "text_files/text_channel.h"

namespace quorvel {

// A piece of a point file: whole lines, in file order.
struct Piece {
  std::int64_t sequence = 0;
  std::string bytes;
  bool final = false;  // the file's data ends with this piece
};

// Cuts a point file open for reading into pieces of whole lines. A piece
// ends after a line end (LF, or a CR with no LF after it) and holds what one
// read brought, up to about a megabyte, so that a slow pipe's lines are not
// held back. Where endsAtCtrlZ is set, a character 26 ends the data. The
// last piece, which may be empty, is final.
class PieceReader {
 public:
  // stop, when set, ends a wait for input (checked ten times a second).
  // readSize: the bytes one read asks for. start: bytes already read from
  // the input (after a header), which come first; startEndsData: a
  // character 26 ended the data there, and nothing more is read.
  PieceReader(TextChannel& input, const std::atomic<bool>& stop,
              std::size_t readSize = DefaultReadSize, std::string start = {},
              bool startEndsData = false, bool endsAtCtrlZ = true)
      : input_(input),
        stop_(stop),
        readSize_(readSize),
        endsAtCtrlZ_(endsAtCtrlZ),
        rest_(std::move(start)),
        end_(startEndsData) {}

  // The next piece; false after the final one, or when a read failed (its
  // code is then pending) or stop was set.
  bool Next(Piece& piece);

  static constexpr std::size_t DefaultReadSize = std::size_t{1} << 20;

 private:
  // Reads once more onto bytes; false at the end of the data.
  bool ReadMore(std::string& bytes);

  TextChannel& input_;
  const std::atomic<bool>& stop_;
  const std::size_t readSize_;
  const bool endsAtCtrlZ_;
  std::string rest_;  // bytes after the last line end, for the next piece
  std::int64_t sequence_ = 0;
  bool end_;
  bool finalGiven_ = false;
};

}  // namespace quorvel
