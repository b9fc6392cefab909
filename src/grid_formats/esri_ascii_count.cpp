/*
 * Counts an ESRI ASCII grid's values in one pass that uses up the source, a megabyte at most at a
 * time.
 */
#include "grid_formats/esri_ascii_count.h"

#include <vector>

namespace quorvel {

namespace {

bool Blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}
bool Letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::uint64_t EsriAsciiValueCount(ByteSource& bytes) {
  std::vector<char> chunk(1 << 20);
  std::uint64_t values = 0;
  bool inHeader = true;
  bool lineStart = true;  // no word yet on this line
  bool skippingLine = false;
  bool inWord = false;
  // The flags outlive each chunk, so a word or header line split between two reads is still
  // counted or skipped once.
  for (std::size_t n; (n = bytes.Read(chunk.data(), chunk.size())) > 0;) {
    for (std::size_t k = 0; k < n; ++k) {
      const char c = chunk[k];
      if (c == '\n' || c == '\r') {
        lineStart = true;
        skippingLine = false;
        inWord = false;
        continue;
      }
      if (skippingLine) continue;
      if (Blank(c)) {
        inWord = false;
        continue;
      }
      if (lineStart && inHeader) {
        if (Letter(c)) {
          // A header line, such as "ncols 4" or "NODATA_value -9999".
          skippingLine = true;
          continue;
        }
        // The first word that starts with no letter ends the header for good: a later "nan" counts
        // as a value.
        inHeader = false;
      }
      lineStart = false;
      // Counted at its first character, so "1.5 -2" adds two.
      if (!inWord) ++values;
      inWord = true;
    }
  }
  return values;
}

}  // namespace quorvel
