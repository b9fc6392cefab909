#pragma once

#include <array>
#include <string>
#include <string_view>

#include "number_text/extended.h"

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
  // No data is left: the file's end was reached, or a character 26 stands at
  // the position, which nothing ever passes.
  bool physicalEnd = false;
  int position = 0;
  int end = 0;
  std::array<unsigned char, ReadBlockSize> buffer{};
};

// True while the channel is open for reading or writing.
inline bool IsOpen(const TextChannel& channel) {
  return channel.mode == ChannelMode::Reading || channel.mode == ChannelMode::Writing;
}

// Names the channel; an empty name stands for standard input or output. An
// open channel is closed first (its buffer written out, a failure ignored).
void AssignName(TextChannel& channel, std::string_view name);
void OpenRead(TextChannel& channel);
void OpenWrite(TextChannel& channel);
void CloseChannel(TextChannel& channel);

Extended ReadNumber(TextChannel& channel);
unsigned char ReadChar(TextChannel& channel);
std::string ReadRestOfLine(TextChannel& channel);
void SkipLine(TextChannel& channel);
bool AtEnd(TextChannel& channel);

void WriteText(TextChannel& channel, std::string_view text);
void WriteNumber(TextChannel& channel, Extended x, int width, int decimals);
void WriteLineEnd(TextChannel& channel);

}  // namespace quorvel
