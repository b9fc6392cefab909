#pragma once

#include <cstddef>
#include <cstdint>

#include "grid_formats/grid_image.h"
#include "text_files/text_channel.h"

namespace quorvel {

// The values of a text grid, read from where its header ends into the grid
// made for them: north to south, each row west to east,
// each value by the number rules, rounded to a 32-bit float. Both readings
// give how many values the file did not hold (left as zeros, each counted in
// the file's numbersPastEnd). A value that cannot be read or stored raises its
// failure, with the values before it in place and none after it.

// One value after the other on this thread.
std::int64_t ReadTextGridValuesOneThread(TextChannel& file, GridImage& grid);

// How ReadTextGridValues takes the file: chunks of so many bytes, each cut
// into so many pieces (0: one a core).
struct TextGridChunks {
  std::size_t bytes = std::size_t{1} << 20;
  int pieces = 0;
};

// The same, a chunk of the file at a time, each chunk's values on every core:
// every value, count and failure exactly as one thread gives them.
std::int64_t ReadTextGridValues(TextChannel& file, GridImage& grid,
                                const TextGridChunks& chunks = {});

}  // namespace quorvel
