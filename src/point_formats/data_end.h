#pragma once

#include <cstddef>
#include <string_view>

namespace quorvel {

// Where a CSV or xyz file's data ends. Old DOS and Windows tools end a text
// file with a Ctrl-Z (character 26), so one with nothing but line ends (and
// more of it) after it ends the data; one with data after it ends nothing,
// since the rows after it would be lost without a word, and is refused.
struct DataEnd {
  enum class Kind {
    None,       // no Ctrl-Z: every byte is data
    Ends,       // the data ends at the Ctrl-Z
    Undecided,  // only line ends follow it so far: the bytes after tell
    Misplaced   // data follows it
  };
  Kind kind = Kind::None;
  std::size_t at = 0;  // the first Ctrl-Z, or the bytes' size
};

// Finds the first Ctrl-Z in bytes that run from a row's start; final tells
// that no bytes follow them.
DataEnd FindDataEnd(std::string_view bytes, bool final);

// The line ends (LF, CR LF or a lone CR) in bytes.
std::size_t LineEndsIn(std::string_view bytes);

// What a misplaced Ctrl-Z is told as.
extern const char* const MisplacedCtrlZ;

}  // namespace quorvel
