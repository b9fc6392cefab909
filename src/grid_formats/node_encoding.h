#pragma once

#include <cstdint>

#include "grid_formats/big_endian.h"
#include "grid_formats/gtx_values.h"

namespace quorvel {

// How a grid's node values are held: as 32-bit floats, or as a file's own
// bytes (mapped where the file lies, or read as they are), each turned into
// its value as it is read. Whichever way, a node's value is the same 32-bit
// float.
enum class NodeEncoding : std::uint8_t {
  Floats,      // 32-bit floats in memory; NaN for no data
  GtxBytes,    // a GTX file's big-endian floats, with its mark for no data
  PgmSamples,  // a PGM file's big-endian 16-bit samples, scaled and offset
};

// A 16-bit sample's value: offset + scale x sample.
struct SampleScaling {
  double offset = 0;
  double scale = 1;
};

// A PGM node's value from its two bytes, worked out in double precision and
// rounded once to the 32-bit float every node is.
inline float PgmNodeValue(const char* bytes, const SampleScaling& scaling) {
  return static_cast<float>(scaling.offset + scaling.scale * BigEndianUint16(bytes));
}

// The bytes a node takes in its encoding.
constexpr int NodeBytes(NodeEncoding encoding) {
  return encoding == NodeEncoding::PgmSamples ? 2 : 4;
}

}  // namespace quorvel
