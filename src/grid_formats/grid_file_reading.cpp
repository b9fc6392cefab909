/*
 * Gives a format's reader its file's bytes at offsets, whole or mapped, and turns an overrun of
 * the channel's limit into a refusal.
 */
#include "grid_formats/grid_file_reading.h"

#include "grid_formats/grid_image.h"
#include "text_files/io_failure.h"

namespace quorvel {

// Made on the first call and kept, with the size as it was then.
RandomAccessBytes& GridFileReading::Offsets() {
  if (!offsets_) {
    offsets_ = std::make_unique<ChannelOffsets>(channel_, static_cast<std::uint64_t>(Size()));
  }
  return *offsets_;
}

std::string GridFileReading::Whole() {
  std::string bytes;
  ReadRemaining(channel_, bytes);
  CheckIo();
  return bytes;
}

MappedFile GridFileReading::MapInPlace() {
  if (!lookUpInPlace_) return {};
  const std::int64_t size = Size();
  // The sign is tested first, since -1 cast to unsigned would be huge.
  if (size < 0 || static_cast<std::uint64_t>(size) > channel_.readLimit) return {};
  return MapRegularFile(channel_);
}

void RefuseEndless(const TextChannel& channel) {
  if (!channel.overLimit) return;
  throw GridFormatError(std::string(NotAValidGridFile) + ": it goes on past " +
                        std::to_string(channel.readLimit >> 30) +
                        " GB, more than any grid of its format holds");
}

}  // namespace quorvel
