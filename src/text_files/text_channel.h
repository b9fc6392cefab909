#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "number_text/extended.h"
#include "number_text/parse_number.h"
#include "os/file_replacement.h"
#include "os/mapped_file.h"

namespace quorvel {

enum class ChannelMode { Unassigned, Closed, Reading, Writing };

// A text file read or written as 8-bit characters with no translation.
// Written bytes collect in a 128-byte buffer that goes to the file when it is
// full and when the channel is closed; reading fetches larger blocks, which
// nothing a user sees depends on. A failing operation records its code in the
// pending input/output code and goes on; CheckIo turns it into an error.
struct TextChannel {
  static constexpr int WriteBufferSize = 128;
  static constexpr int ReadBlockSize = 65536;
  // The longest number token; later characters form the next token.
  static constexpr int MaxTokenLength = 64;

  TextChannel() = default;
  TextChannel(const TextChannel&) = delete;
  TextChannel& operator=(const TextChannel&) = delete;
  ~TextChannel();

  std::string name;
  ChannelMode mode = ChannelMode::Unassigned;
  int handle = -1;
  // Set when a file opened for writing is a character device: every line end
  // then also writes the buffer out.
  bool flushPerLine = false;
  // How many bytes are gathered before they are written out: WriteBufferSize,
  // or for a file written to a temporary that replaces it only on success
  // (where the size of the writes shows nowhere), the whole buffer.
  int writeBufferSize = WriteBufferSize;
  // No data is left: the file's end was reached, or a character 26 stands at
  // the position, which nothing ever passes.
  bool physicalEnd = false;
  // How many ReadNumber calls found no number left: a file that holds fewer
  // numbers than its reader asked for.
  std::int64_t numbersPastEnd = 0;
  // When not 0, the most bytes the reading takes from the file: past it the
  // data ends, and overLimit tells why. Set after the open, which clears it.
  std::uint64_t readLimit = 0;
  std::uint64_t bytesRead = 0;
  bool overLimit = false;
  int position = 0;
  int end = 0;
  // A regular file opened for writing is written to a temporary beside it,
  // which replaces it on a successful close; until then the file itself is
  // held open (heldHandle), which keeps the sharing rules. A name no file had
  // stays free until then, locked by a lock file beside it.
  FileReplacement replacement;
  int heldHandle = -1;
  // A write of the buffer failed: the file is never replaced with this write.
  bool writeFailed = false;
  // Reading bytes in memory instead of a file (OpenReadMemory): the next
  // bytes to fetch, how many are left, and where they began.
  const unsigned char* memory = nullptr;
  std::size_t memoryLeft = 0;
  const unsigned char* memoryBase = nullptr;
  std::array<unsigned char, ReadBlockSize> buffer{};
  // The bytes being read: the buffer, or the bytes in memory themselves.
  const unsigned char* block = buffer.data();
};

// True while the channel is open for reading or writing.
inline bool IsOpen(const TextChannel& channel) {
  return channel.mode == ChannelMode::Reading || channel.mode == ChannelMode::Writing;
}

// True while the file being written goes to a temporary that replaces the
// file on a successful close.
inline bool IsReplacing(const TextChannel& channel) {
  return !channel.replacement.temporary.empty();
}

// Names the channel; an empty name stands for standard input or output. An
// open channel is closed first (its buffer written out, a failure ignored).
void AssignName(TextChannel& channel, std::string_view name);
void OpenRead(TextChannel& channel);
// Reads the bytes in memory by the same rules as a file; their end is the end
// of the data. The bytes must stay while the channel reads them.
void OpenReadMemory(TextChannel& channel, const char* data, std::size_t size);
// How far a channel opened by OpenReadMemory has read into its bytes.
std::size_t MemoryOffset(const TextChannel& channel);
void OpenWrite(TextChannel& channel);
void CloseChannel(TextChannel& channel);
// Drops a file being written: its temporary goes, and the file it was to
// replace stays as it was (a name that did not exist before does not appear).
// The channel is then closed. A channel writing in place (a device, standard
// output) is left as it is.
void DiscardWrite(TextChannel& channel);

Extended ReadNumber(TextChannel& channel);
// A token as ReadNumber converts it (at most MaxTokenLength characters of
// codes above 32): by the number syntax, a malformed token recording code 106
// and giving its partial value.
Extended ConvertNumberToken(std::string_view token);

// Reads the next number as ReadNumber does where it is a plain decimal (see
// ParseShortDecimal) lying whole within the block read last; gives false for
// anything else, having passed over at most the blanks before it, and
// ReadNumber then reads it. Inline, for reading millions of values.
inline bool ReadPlainNumber(TextChannel& channel, Extended& value) {
  constexpr unsigned char Blank = 32;
  constexpr unsigned char EndOfDataMark = 26;
  if (channel.mode != ChannelMode::Reading) return false;
  const unsigned char* p = channel.block + channel.position;
  const unsigned char* const end = channel.block + channel.end;
  while (p != end && *p <= Blank && *p != EndOfDataMark) ++p;
  channel.position = static_cast<int>(p - channel.block);
  const unsigned char* const token = p;
  while (p != end && *p > Blank) ++p;
  if (p == end || p == token ||
      !ParseShortDecimal(reinterpret_cast<const char*>(token), reinterpret_cast<const char*>(p),
                         value)) {
    return false;
  }
  channel.position = static_cast<int>(p - channel.block);
  return true;
}
unsigned char ReadChar(TextChannel& channel);
std::string ReadRestOfLine(TextChannel& channel);
void SkipLine(TextChannel& channel);
bool AtEnd(TextChannel& channel);

void WriteText(TextChannel& channel, std::string_view text);
void WriteNumber(TextChannel& channel, Extended x, int width, int decimals);
void WriteLineEnd(TextChannel& channel);

// The first bytes of a file just opened for reading, up to size (at most a
// read block; fewer only at the file's end or on a failure, whose code it
// records), without taking them: reading goes on from the first byte.
std::string_view PeekStart(TextChannel& channel, std::size_t size);
// Appends every byte not read yet to out, up to the file's end (a character
// 26 included); records the code of a failure.
void ReadRemaining(TextChannel& channel, std::string& out);
// Up to size bytes not read yet, those held from a peek first (0 at the end,
// or on a failure, whose code it records).
std::size_t ReadBytes(TextChannel& channel, char* destination, std::size_t size);
// Whether bytes peeked at are held, not read yet: a read gives them without
// waiting for the file.
inline bool HoldsBytes(const TextChannel& channel) { return channel.position < channel.end; }

// How a text file just opened for reading starts.
enum class TextStart {
  Plain,     // as text is
  Utf8Mark,  // a UTF-8 byte-order mark, as Windows tools write one: skipped
  Utf16,     // a UTF-16 byte-order mark: text in a form the readers do not read
  Utf32,     // a UTF-32 byte-order mark: the same
};
// Looks at a text file's first bytes and takes a UTF-8 byte-order mark, so
// that reading begins after it; a failed read records its code.
TextStart SkipByteOrderMark(TextChannel& channel);
// What a refusal of a file of wide characters says; nullptr for a start the
// readers read.
const char* WideTextRefusal(TextStart start);
// How many bytes are left to read, when the file is a regular file (its
// size tells); -1 when that cannot be told.
std::int64_t BytesLeft(TextChannel& channel);
// The size of a regular file open for reading, or -1 for anything else.
std::int64_t RegularFileSize(TextChannel& channel);
// The whole of a regular file open for reading, mapped into memory from its
// first byte, whatever has been read; empty for anything else or where the
// system maps no files.
MappedFile MapRegularFile(TextChannel& channel);
// Up to size bytes of a regular file open for reading, from the offset from
// its start, whatever has been read: 0 at the end or on a failure. Several
// threads may read one channel's file so; a failure is recorded on the
// calling thread.
std::size_t ReadBytesAt(TextChannel& channel, char* destination, std::size_t size,
                        std::uint64_t offset);

// Bulk transfers for streams that need no 128-byte buffer: ReadRaw reads up
// to size bytes straight from the file of a channel open for reading and not
// yet read otherwise (0 at the end, or on a failure, whose code it records);
// WriteBlock writes what is buffered, then the bytes, straight to the file.
std::size_t ReadRaw(TextChannel& channel, char* destination, std::size_t size);
void WriteBlock(TextChannel& channel, std::string_view bytes);

}  // namespace quorvel
