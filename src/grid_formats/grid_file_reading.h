#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "grid_formats/byte_source.h"
#include "grid_formats/grid_header.h"
#include "os/mapped_file.h"
#include "text_files/text_channel.h"

namespace quorvel {

// A grid file open for its format's reader, just after any byte-order mark:
// the channel it is read through, the ways a reader may take its bytes, and
// what the caller allows. Every way reads through the channel, so that its
// failures are recorded as every other file operation's are.
class GridFileReading {
 public:
  GridFileReading(TextChannel& channel, bool lookUpInPlace)
      : channel_(channel), lookUpInPlace_(lookUpInPlace), stream_(channel) {}
  GridFileReading(const GridFileReading&) = delete;
  GridFileReading& operator=(const GridFileReading&) = delete;

  TextChannel& Channel() { return channel_; }
  // The file's size when it is a regular file, -1 otherwise (a pipe).
  std::int64_t Size() { return RegularFileSize(channel_); }
  // The bytes in order, from where the reading stands.
  ByteSource& Stream() { return stream_; }
  // The bytes at any offset; only for a regular file (Size() >= 0).
  RandomAccessBytes& Offsets();
  // Every byte left, read whole; a failed read is raised.
  std::string Whole();
  // The file mapped where it lies, when the caller allows it and the file is
  // a regular one within the format's limit; otherwise an empty mapping.
  MappedFile MapInPlace();

  // Told when a text grid's header has passed its rules, before its values
  // are read.
  std::function<void(const GridHeader&)> headerPassed;
  // The band the caller chose, from 1, for a file of several bands (a
  // reader of a format of one band leaves it to OpenGrid); 0 for none.
  std::int32_t band = 0;

 private:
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
  class ChannelOffsets : public RandomAccessBytes {
   public:
    ChannelOffsets(TextChannel& channel, std::uint64_t size) : channel_(channel), size_(size) {}
    std::uint64_t Size() override { return size_; }
    std::size_t ReadAt(std::uint64_t offset, char* destination, std::size_t size) override {
      if (offset >= size_) return 0;
      return ReadBytesAt(channel_, destination, size, offset);
    }

   private:
    TextChannel& channel_;
    std::uint64_t size_;
  };

  TextChannel& channel_;
  bool lookUpInPlace_;
  ChannelBytes stream_;
  std::unique_ptr<ChannelOffsets> offsets_;
};

// Refuses (GridFormatError) a grid file whose reading went on past its
// channel's limit; nothing when it did not.
void RefuseEndless(const TextChannel& channel);

}  // namespace quorvel
