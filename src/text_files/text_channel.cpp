#include "text_files/text_channel.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "number_text/format_fixed.h"
#include "number_text/parse_number.h"
#include "os/file_system.h"
#include "text_files/io_failure.h"
#include "text_files/os_error_codes.h"

namespace quorvel {

namespace {

constexpr int EndOfData = -1;
constexpr unsigned char CtrlZ = 26;
constexpr unsigned char CR = 13;
constexpr unsigned char LF = 10;
constexpr unsigned char Blank = 32;

// Lets go of the channel's file without writing anything more: a replacement
// being written is dropped, and the file it was to replace stays as it was.
void LetGo(TextChannel& channel) {
  if (IsReplacing(channel))
    DropReplacement(channel.handle, channel.replacement);
  else if (channel.handle >= 0)
    file_system::Close(channel.handle);
  if (channel.heldHandle >= 0) file_system::Close(channel.heldHandle);
  channel.handle = channel.heldHandle = -1;
  channel.mode = ChannelMode::Closed;
}

// Closes the channel's file after its buffer has been written out: a
// replacement takes the file's name unless one of its writes failed.
void CloseHandle(TextChannel& channel, bool recordFailure) {
  if (IsReplacing(channel) && channel.writeFailed) {
    LetGo(channel);
    return;
  }
  int error = 0;
  if (IsReplacing(channel)) {
    error = CommitReplacement(channel.handle, channel.heldHandle, channel.replacement);
    channel.heldHandle = -1;
  } else if (channel.handle >= 0) {  // none for memory
    error = file_system::Close(channel.handle);
  }
  if (channel.heldHandle >= 0) file_system::Close(channel.heldHandle);
  channel.handle = channel.heldHandle = -1;
  channel.mode = ChannelMode::Closed;
  if (error != 0 && recordFailure) RecordSystemFailure(error);
}

// Writes the buffered bytes out. On failure the code is recorded and the
// buffer's bytes are lost.
bool FlushBuffer(TextChannel& channel) {
  const int count = channel.position;
  channel.position = 0;
  int written = 0;
  while (written < count) {
    int error = 0;
    const long n = file_system::Write(channel.handle, channel.buffer.data() + written,
                                      static_cast<std::size_t>(count - written), error);
    if (n < 0) {
      RecordSystemFailure(error);
      channel.writeFailed = true;
      return false;
    }
    written += static_cast<int>(n);
  }
  return true;
}

// Counts n bytes read from the file; false when they go past the channel's
// read limit, where its data then ends.
bool WithinReadLimit(TextChannel& channel, long n) {
  channel.bytesRead += static_cast<std::uint64_t>(n);
  if (channel.readLimit == 0 || channel.bytesRead <= channel.readLimit) return true;
  channel.overLimit = true;
  channel.physicalEnd = true;
  return false;
}

// Fetches the next block. A failing read records its code and behaves, for
// this operation, as the end of the data.
bool Refill(TextChannel& channel) {
  if (channel.physicalEnd) return false;
  if (channel.memory != nullptr) {
    // The bytes are read where they are, in blocks as large as a position
    // counts.
    const std::size_t n = std::min<std::size_t>(channel.memoryLeft, INT_MAX);
    if (n == 0) {
      channel.physicalEnd = true;
      return false;
    }
    channel.block = channel.memory;
    channel.memory += n;
    channel.memoryLeft -= n;
    channel.position = 0;
    channel.end = static_cast<int>(n);
    return true;
  }
  int error = 0;
  const long n =
      file_system::Read(channel.handle, channel.buffer.data(), TextChannel::ReadBlockSize, error);
  channel.block = channel.buffer.data();
  if (n < 0) {
    RecordSystemFailure(error);
    return false;
  }
  if (n == 0 || !WithinReadLimit(channel, n)) {
    channel.physicalEnd = true;
    return false;
  }
  channel.position = 0;
  channel.end = static_cast<int>(n);
  return true;
}

// The next byte without consuming it, or EndOfData at the end of the data or
// at a character 26.
inline int Peek(TextChannel& channel) {
  if (channel.position == channel.end && !Refill(channel)) return EndOfData;
  const unsigned char c = channel.block[channel.position];
  return c == CtrlZ ? EndOfData : c;
}

bool CheckReadable(const TextChannel& channel) {
  if (channel.mode == ChannelMode::Reading) return true;
  RecordIoCode(IoCode::NotOpenForInput);
  return false;
}

bool CheckWritable(const TextChannel& channel) {
  if (channel.mode == ChannelMode::Writing) return true;
  RecordIoCode(IoCode::NotOpenForOutput);
  return false;
}

// Opens the named file, or duplicates the standard stream for an empty name.
// A named file for writing is never created nor emptied here: where no file
// has the name (free tells), it appears only when its write succeeds.
int OpenHandle(const TextChannel& channel, ChannelMode mode, bool& free, int& error) {
  free = false;
  if (channel.name.empty()) {
    return file_system::OpenStandardStream(mode == ChannelMode::Reading, error);
  }
  if (mode == ChannelMode::Reading) return file_system::OpenForReading(channel.name, error);
  const int handle = file_system::OpenForWriting(channel.name, error);
  free = handle < 0 && error == ENOENT && file_system::NameIsFree(channel.name);
  return handle;
}

std::int32_t OpenFailureCode(const TextChannel& channel, int error) {
  if (error == ENOENT) return IoCodeForMissingPath(channel.name);
  return IoCodeForErrno(error);
}

void StartOpen(TextChannel& channel) {
  if (IsOpen(channel)) CloseChannel(channel);
  // A close whose buffer could not be written out (its code is recorded)
  // leaves the file open; it is let go before the new open.
  if (IsOpen(channel)) LetGo(channel);
  channel.position = 0;
  channel.end = 0;
  channel.physicalEnd = false;
  channel.readLimit = channel.bytesRead = 0;
  channel.overLimit = false;
  channel.flushPerLine = false;
  channel.writeBufferSize = TextChannel::WriteBufferSize;
  channel.writeFailed = false;
  channel.memory = channel.memoryBase = nullptr;
  channel.memoryLeft = 0;
}

// What refuses an open file, or 0: a folder opened as a file; a conflict with
// the sharing of another open.
std::int32_t Refusal(const TextChannel& channel, int handle, const file_system::FileKind& kind,
                     ChannelMode mode) {
  const bool named = !channel.name.empty();
  if (mode == ChannelMode::Reading) {
    if (kind.directory) return IoCode::AccessDenied;
    if (named && !file_system::TakeSharingLock(handle, false)) return IoCode::SharingViolation;
    return 0;
  }
  if (named && !file_system::TakeSharingLock(handle, true)) return IoCode::SharingViolation;
  return 0;
}

// The folder of a path, as the user would look for it.
std::string FolderOf(const std::string& path) {
  const std::size_t separator = path.find_last_of("/\\");
  if (separator == std::string::npos) return ".";
  return separator == 0 ? path.substr(0, 1) : path.substr(0, separator);
}

// A regular file opened for writing, held by handle (-1 where no file has the
// name yet), is written to a temporary that replaces it on close. Where no
// temporary can be made beside it, nothing is written: a file written in
// place would be left cut by a failure or an interruption. Returns 0, or
// records the refusal and returns the system error (or -1 where the code
// alone tells it).
int StartWriting(TextChannel& channel, int handle) {
  int error = 0;
  int temporary = -1;
  const ReplacementStart start = [&] {
    const SignalsHeld held;  // the temporary is made and recorded as one step
    return BeginReplacement(channel.name, handle, channel.replacement, temporary, error);
  }();
  if (start == ReplacementStart::Started) {
    channel.heldHandle = handle;
    channel.handle = temporary;
    channel.writeBufferSize = TextChannel::ReadBlockSize;
    return 0;
  }
  const std::string folder =
      FolderOf(channel.replacement.target.empty() ? channel.name : channel.replacement.target);
  channel.replacement = FileReplacement();
  switch (start) {
    case ReplacementStart::NameInUse:
      RecordIoCode(IoCode::SharingViolation);
      return -1;
    case ReplacementStart::NameRefused:
      RecordIoCode(OpenFailureCode(channel, error), error);
      return error == 0 ? -1 : error;
    default:
      RecordIoCodeWithDetail(
          OpenFailureCode(channel, error), error,
          "the folder " + folder + " takes no new file, so the file cannot be replaced safely");
      return error == 0 ? -1 : error;
  }
}

// Opens the channel's file for reading or writing, after closing what it
// holds. A writer never damages the file it opens: a refused open leaves it
// as it was, and its new content replaces it only on a successful close.
void Open(TextChannel& channel, ChannelMode mode) {
  if (channel.mode == ChannelMode::Unassigned) {
    RecordIoCode(IoCode::NotAssigned);
    return;
  }
  StartOpen(channel);
  bool free = false;
  int error = 0;
  const int handle = OpenHandle(channel, mode, free, error);
  if (handle < 0 && free && mode == ChannelMode::Writing) {
    // A new file: written to a temporary that takes the name on success.
    if (StartWriting(channel, -1) == 0) channel.mode = mode;
    return;
  }
  if (handle < 0) {
    RecordIoCode(OpenFailureCode(channel, error), error);
    return;
  }
  file_system::FileKind kind;
  std::int32_t refusal = 0;
  if (file_system::Inspect(handle, kind, error)) refusal = Refusal(channel, handle, kind, mode);
  const bool named = !channel.name.empty();
  bool recorded = false;
  if (refusal == 0 && error == 0 && mode == ChannelMode::Writing && named && kind.regular) {
    error = StartWriting(channel, handle);
    recorded = error != 0;
  } else if (refusal == 0 && error == 0) {
    channel.handle = handle;
  }
  if (refusal != 0 || error != 0) {
    file_system::Close(handle);
    if (refusal != 0) RecordIoCode(refusal);
    if (error != 0 && !recorded) RecordIoCode(OpenFailureCode(channel, error), error);
    return;
  }
  channel.flushPerLine = mode == ChannelMode::Writing && kind.device;
  channel.mode = mode;
}

Extended ConvertToken(const char* token, int length) {
  return ConvertNumberToken(std::string_view(token, static_cast<std::size_t>(length)));
}

}  // namespace

Extended ConvertNumberToken(std::string_view token) {
  if (Extended value; ParseShortDecimal(token.data(), token.data() + token.size(), value)) {
    return value;
  }
  const ParsedNumber parsed = ParseNumber(token);
  if (parsed.errorPos != 0) RecordIoCode(IoCode::InvalidNumericInput);
  return parsed.value;
}

TextChannel::~TextChannel() { LetGo(*this); }

void AssignName(TextChannel& channel, std::string_view name) {
  // A file still open is closed first, its buffer written out; a failure of
  // that close is not recorded.
  if (channel.mode == ChannelMode::Writing) {
    const PendingIo pending = PeekPendingIo();
    FlushBuffer(channel);
    RestorePendingIo(pending);
  }
  if (IsOpen(channel)) CloseHandle(channel, false);
  channel.name.assign(name);
  channel.mode = ChannelMode::Closed;
}

void OpenRead(TextChannel& channel) { Open(channel, ChannelMode::Reading); }

void OpenReadMemory(TextChannel& channel, const char* data, std::size_t size) {
  StartOpen(channel);
  channel.memory = channel.memoryBase = reinterpret_cast<const unsigned char*>(data);
  channel.memoryLeft = size;
  channel.mode = ChannelMode::Reading;
}

std::size_t MemoryOffset(const TextChannel& channel) {
  return static_cast<std::size_t>(channel.memory - channel.memoryBase) -
         static_cast<std::size_t>(channel.end - channel.position);
}

void OpenWrite(TextChannel& channel) { Open(channel, ChannelMode::Writing); }

void CloseChannel(TextChannel& channel) {
  if (!IsOpen(channel)) {
    RecordIoCode(IoCode::NotOpen);
    return;
  }
  // A buffer that cannot be written out keeps the channel open for writing.
  if (channel.mode == ChannelMode::Writing && !FlushBuffer(channel)) return;
  CloseHandle(channel, true);
}

void DiscardWrite(TextChannel& channel) {
  if (channel.mode == ChannelMode::Writing && IsReplacing(channel)) LetGo(channel);
}

Extended ReadNumber(TextChannel& channel) {
  if (!CheckReadable(channel)) return 0;
  int c = Peek(channel);
  while (c != EndOfData && c <= Blank) {
    ++channel.position;
    c = Peek(channel);
  }
  if (c == EndOfData) {
    ++channel.numbersPastEnd;
    return 0;
  }

  // Most tokens lie whole within the current block and are converted there.
  const unsigned char* const start = channel.block + channel.position;
  const unsigned char* const blockEnd = channel.block + channel.end;
  const unsigned char* const limit = blockEnd - start > TextChannel::MaxTokenLength
                                         ? start + TextChannel::MaxTokenLength
                                         : blockEnd;
  const unsigned char* p = start;
  while (p != limit && *p > Blank) ++p;
  if (p < blockEnd || p - start == TextChannel::MaxTokenLength) {
    channel.position = static_cast<int>(p - channel.block);
    return ConvertToken(reinterpret_cast<const char*>(start), static_cast<int>(p - start));
  }

  // A token that runs into the next block is gathered across the refill.
  char token[TextChannel::MaxTokenLength];
  int length = static_cast<int>(p - start);
  std::memcpy(token, start, length);
  channel.position = channel.end;
  while (length < TextChannel::MaxTokenLength && Refill(channel)) {
    const unsigned char* q = channel.block;
    const unsigned char* const end = q + channel.end;
    while (q != end && *q > Blank && length < TextChannel::MaxTokenLength) {
      token[length++] = static_cast<char>(*q++);
    }
    channel.position = static_cast<int>(q - channel.block);
    if (q < end) break;
  }
  return ConvertToken(token, length);
}

unsigned char ReadChar(TextChannel& channel) {
  if (!CheckReadable(channel)) return CtrlZ;
  const int c = Peek(channel);
  if (c == EndOfData) return CtrlZ;
  ++channel.position;
  return static_cast<unsigned char>(c);
}

std::string ReadRestOfLine(TextChannel& channel) {
  std::string line;
  if (!CheckReadable(channel)) return line;
  for (int c = Peek(channel); c != EndOfData && c != CR && c != LF; c = Peek(channel)) {
    line += static_cast<char>(c);
    ++channel.position;
  }
  return line;
}

// CR LF, a lone CR and a lone LF each end a line.
void SkipLine(TextChannel& channel) {
  if (!CheckReadable(channel)) return;
  for (int c = Peek(channel); c != EndOfData; c = Peek(channel)) {
    ++channel.position;
    if (c == LF) return;
    if (c == CR) {
      if (Peek(channel) == LF) ++channel.position;
      return;
    }
  }
}

bool AtEnd(TextChannel& channel) {
  if (!CheckReadable(channel)) return true;
  return Peek(channel) == EndOfData;
}

void WriteText(TextChannel& channel, std::string_view text) {
  if (!CheckWritable(channel)) return;
  std::size_t done = 0;
  while (done < text.size()) {
    const std::size_t room = static_cast<std::size_t>(channel.writeBufferSize - channel.position);
    const std::size_t chunk = std::min(room, text.size() - done);
    std::memcpy(channel.buffer.data() + channel.position, text.data() + done, chunk);
    channel.position += static_cast<int>(chunk);
    done += chunk;
    // A failed write ends the operation: the rest of the text is not written.
    if (channel.position == channel.writeBufferSize && !FlushBuffer(channel)) return;
  }
}

std::size_t ReadRaw(TextChannel& channel, char* destination, std::size_t size) {
  if (!CheckReadable(channel)) return 0;
  int error = 0;
  const long n = file_system::Read(channel.handle, destination, size, error);
  if (n >= 0) return WithinReadLimit(channel, n) ? static_cast<std::size_t>(n) : 0;
  RecordSystemFailure(error);
  return 0;
}

std::string_view PeekStart(TextChannel& channel, std::size_t size) {
  if (!CheckReadable(channel)) return {};
  if (channel.memory != nullptr || channel.memoryBase != nullptr) {
    if (channel.end == 0) Refill(channel);
  } else {
    size = std::min<std::size_t>(size, TextChannel::ReadBlockSize);
    while (static_cast<std::size_t>(channel.end) < size && !channel.physicalEnd) {
      int error = 0;
      const long n = file_system::Read(
          channel.handle, channel.buffer.data() + channel.end,
          TextChannel::ReadBlockSize - static_cast<std::size_t>(channel.end), error);
      if (n < 0) {
        RecordSystemFailure(error);
        break;
      }
      if (n == 0) channel.physicalEnd = true;
      channel.bytesRead += static_cast<std::uint64_t>(n);
      channel.end += static_cast<int>(n);
    }
  }
  return {reinterpret_cast<const char*>(channel.block) + channel.position,
          static_cast<std::size_t>(channel.end - channel.position)};
}

TextStart SkipByteOrderMark(TextChannel& channel) {
  using namespace std::string_view_literals;
  const std::string_view start = PeekStart(channel, 4);
  if (start.starts_with("\xEF\xBB\xBF")) {
    channel.position += 3;
    return TextStart::Utf8Mark;
  }
  // UTF-32's little-endian mark begins as UTF-16's does.
  if (start.starts_with("\xFF\xFE\0\0"sv) || start.starts_with("\0\0\xFE\xFF"sv)) {
    return TextStart::Utf32;
  }
  if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF")) return TextStart::Utf16;
  return TextStart::Plain;
}

const char* WideTextRefusal(TextStart start) {
  switch (start) {
    case TextStart::Utf16:
      return "the file is UTF-16 text; save it as UTF-8 text (in Notepad: Save As, Encoding "
             "UTF-8) and choose it again";
    case TextStart::Utf32:
      return "the file is UTF-32 text; save it as UTF-8 text and choose it again";
    default:
      return nullptr;
  }
}

std::size_t ReadBytes(TextChannel& channel, char* destination, std::size_t size) {
  if (!CheckReadable(channel)) return 0;
  if (channel.position < channel.end) {
    const std::size_t n =
        std::min<std::size_t>(size, static_cast<std::size_t>(channel.end - channel.position));
    std::memcpy(destination, channel.block + channel.position, n);
    channel.position += static_cast<int>(n);
    return n;
  }
  if (channel.memory != nullptr) {
    const std::size_t n = std::min(size, channel.memoryLeft);
    std::memcpy(destination, channel.memory, n);
    channel.memory += n;
    channel.memoryLeft -= n;
    return n;
  }
  if (channel.physicalEnd) return 0;
  return ReadRaw(channel, destination, size);
}

std::int64_t RegularFileSize(TextChannel& channel) {
  if (!CheckReadable(channel) || channel.memoryBase != nullptr) return -1;
  file_system::FileKind kind;
  int error = 0;
  if (!file_system::Inspect(channel.handle, kind, error) || !kind.regular) return -1;
  return static_cast<std::int64_t>(kind.size);
}

MappedFile MapRegularFile(TextChannel& channel) {
  const std::int64_t size = RegularFileSize(channel);
  if (size <= 0 || static_cast<std::uint64_t>(size) > SIZE_MAX) return {};
  return MappedFile::Map(channel.handle, static_cast<std::size_t>(size));
}

std::size_t ReadBytesAt(TextChannel& channel, char* destination, std::size_t size,
                        std::uint64_t offset) {
  int error = 0;
  const long n = file_system::ReadAt(channel.handle, destination, size, offset, error);
  if (n >= 0) return static_cast<std::size_t>(n);
  RecordSystemFailure(error);
  return 0;
}

std::int64_t BytesLeft(TextChannel& channel) {
  if (!CheckReadable(channel)) return -1;
  const auto held = static_cast<std::int64_t>(channel.end - channel.position);
  if (channel.memory != nullptr || channel.memoryBase != nullptr) {
    return held + static_cast<std::int64_t>(channel.memoryLeft);
  }
  const std::int64_t size = RegularFileSize(channel);
  if (size < 0) return -1;
  return held + size - static_cast<std::int64_t>(channel.bytesRead);
}

void ReadRemaining(TextChannel& channel, std::string& out) {
  if (!CheckReadable(channel)) return;
  out.append(reinterpret_cast<const char*>(channel.block) + channel.position,
             static_cast<std::size_t>(channel.end - channel.position));
  channel.position = channel.end;
  if (channel.memory != nullptr) {
    out.append(reinterpret_cast<const char*>(channel.memory), channel.memoryLeft);
    channel.memory += channel.memoryLeft;
    channel.memoryLeft = 0;
  } else if (!channel.physicalEnd) {
    // A regular file's size tells how much is left (whatever it says, the
    // reading goes on to the file's end); others grow by a megabyte a read.
    file_system::FileKind kind;
    int error = 0;
    std::size_t step = std::size_t{1} << 20;
    if (file_system::Inspect(channel.handle, kind, error) && kind.regular &&
        kind.size > out.size() && kind.size < (std::size_t{1} << 40)) {
      step = static_cast<std::size_t>(kind.size) - out.size() + 1;
    }
    for (;;) {
      const std::size_t size = out.size();
      out.resize(size + step);
      const std::size_t n = ReadRaw(channel, out.data() + size, step);
      out.resize(size + n);
      if (n == 0) break;
      step = std::size_t{1} << 20;
    }
  }
  channel.physicalEnd = true;
}

void WriteBlock(TextChannel& channel, std::string_view bytes) {
  if (!CheckWritable(channel)) return;
  if (channel.position > 0 && !FlushBuffer(channel)) return;
  while (!bytes.empty()) {
    int error = 0;
    const long n = file_system::Write(channel.handle, bytes.data(), bytes.size(), error);
    if (n < 0) {
      RecordSystemFailure(error);
      channel.writeFailed = true;
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void WriteNumber(TextChannel& channel, Extended x, int width, int decimals) {
  if (!CheckWritable(channel)) return;
  // The text of FormatFixed, by its faster paths (the same bytes); most
  // numbers written are 32-bit floats.
  thread_local std::string text;
  text.clear();
  if (const auto single = static_cast<float>(x); single == x) {
    AppendFixed(text, single, width, decimals);
  } else {
    AppendFixed(text, x, width, decimals);
  }
  WriteText(channel, text);
}

void WriteLineEnd(TextChannel& channel) {
  if (!IsOpen(channel)) {
    RecordIoCode(IoCode::NotOpen);
    return;
  }
  if (!CheckWritable(channel)) return;
  WriteText(channel, "\r\n");
  if (channel.flushPerLine) FlushBuffer(channel);
}

}  // namespace quorvel
