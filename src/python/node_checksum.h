#pragma once

#include <cstdint>

#include "grid/loaded_grid.h"

namespace quorvel {

// A checksum of what a loaded grid answers lookups from: where its nodes
// lie and every node's bytes as held. Two loads of one file give the same
// one; a file whose nodes or bounds changed gives another, whatever its
// size and time. It tells a changed file apart, not a file made to collide.
std::uint64_t NodeChecksum(const LoadedGrid& grid);

}  // namespace quorvel
