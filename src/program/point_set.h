#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "text_files/text_channel.h"

namespace quorvel {

// A point file holds at most this many points.
inline constexpr std::int32_t MaxPoints = 100000;

// One point of a point file: its name (right-justified to 10 characters once
// the file has been read whole), latitude, longitude and further number.
struct PointEntry {
  std::string Name;
  float Lat = 0;
  float Lon = 0;
  float Value = 0;
};

// The points "Select point file" read, from the first (0) on.
struct PointSet {
  // The points read; the first Count of them are the point file's. A read
  // that an error ended leaves the entries it reached overwritten and Count
  // as it was.
  std::vector<PointEntry> Table;
  std::int32_t Count = 0;
  bool Ok = false;
  std::string FileName;
  // The point file is read through File; FileOpen is set before it is
  // opened and cleared once it is closed, so an error leaves it set.
  TextChannel File;
  bool FileOpen = false;
  // Counts the point files chosen: a view of them knows when to look again.
  std::uint32_t Loads = 0;
  // The point file's line being read, or the point being written.
  std::int32_t Line = 0;
  // Why the latest point file read is not valid, or empty.
  std::string Problem;

  const PointEntry& operator[](std::int32_t k) const { return Table[static_cast<std::size_t>(k)]; }
};

}  // namespace quorvel
