// The coastline file's reader: a whole file read exactly, and every damage
// refused in words that name the file.
#include "map/coastline_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace quorvel {
namespace {

// Appends the word low byte first, so 2 becomes 02 00 00 00. The shift binds tighter than the
// mask, which leaves one byte per turn, whatever the byte order of the machine.
void Put(std::string& bytes, std::uint32_t word) {
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>(word >> (8 * i) & 0xFF);
}

// A file of the given lines: each a kind and micro-degree pairs.
std::string File(std::initializer_list<std::pair<std::uint32_t, std::vector<std::int32_t>>> lines,
                 std::uint32_t version = 1) {
  // The magic takes bytes 0 to 3, the version 4 to 7 and the line count 8 to 11; the damage test
  // patches the count by these offsets. Each line then adds 8 bytes of kind and point count, and 8
  // more per point.
  std::string bytes = "QVLN";
  Put(bytes, version);
  Put(bytes, static_cast<std::uint32_t>(lines.size()));
  for (const auto& [kind, values] : lines) {
    Put(bytes, kind);
    Put(bytes, static_cast<std::uint32_t>(values.size() / 2));
    for (std::int32_t value : values) Put(bytes, static_cast<std::uint32_t>(value));
  }
  return bytes;
}

TEST(CoastlineFile, ReadsItsLinesExactly) {
  const GeoLines lines =
      DecodeCoastlines(File({{0, {-5600000, 36000000, -5350000, 36150000, -5000000, 35900000}},
                             {1, {179500000, -89999000, 180000000, 50200000}}}),
                       "c.bin");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].kind, LineKind::Coast);
  ASSERT_EQ(lines[0].points.size(), 3u);
  // Exact equality can hold because -5350000 divided by 1000000 rounds to the same double as the
  // literal; multiplying by 0.000001 could miss it by a bit.
  EXPECT_EQ(lines[0].points[1].lon, -5.35);
  EXPECT_EQ(lines[0].west, -5.6);
  EXPECT_EQ(lines[0].east, -5);
  EXPECT_EQ(lines[0].south, 35.9);
  EXPECT_EQ(lines[1].kind, LineKind::Border);
  EXPECT_EQ(lines[1].points[0].lat, -89.999);
  EXPECT_EQ(lines[1].points[1].lon, 180);
  EXPECT_EQ(lines[1].north, 50.2);
}

TEST(CoastlineFile, RefusesADamagedFileInWords) {
  const std::string whole = File({{0, {0, 0, 1000000, 1000000}}});
  std::string badMagic = whole;
  badMagic[0] = 'X';
  const std::string twoLines = File({{0, {0, 0, 1, 1}}, {0, {0, 0, 1, 1, 2, 2}}});
  // The file stays at 36 bytes, the size of one line of two points, while its count now says 2.
  std::string countTooLarge = whole;
  countTooLarge[8] = 2;
  std::string hugeCount = whole;
  hugeCount.replace(8, 4, "\xFF\xFF\xFF\xFF");
  const struct {
    std::string bytes, words;
  } cases[] = {
      {"", "not a coastline file"},
      {badMagic, "not a coastline file"},
      {File({}, 2), "version 2, this program reads version 1"},
      {whole.substr(0, whole.size() - 1), "tells of 1 lines but is too short for them"},
      {twoLines.substr(0, twoLines.size() - 4), "line 2 is cut short"},
      {countTooLarge, "tells of 2 lines but is too short for them"},
      {hugeCount, "tells of 4294967295 lines"},
      {whole + "x", "runs on after its last line"},
      {File({{2, {0, 0, 1, 1}}}), "line 1 is of kind 2"},
      {File({{0, {0, 0}}, {0, {0, 0, 1, 1, 2, 2, 3, 3}}}), "line 1 has fewer than 2 points"},
      {File({{0, {0, 0, 180000001, 0}}}), "outside the globe"},
      {File({{1, {0, -90000001, 0, 0}}}), "outside the globe"},
  };
  for (const auto& [bytes, words] : cases) {
    try {
      DecodeCoastlines(bytes, "damaged.bin");
      ADD_FAILURE() << "accepted, expected: " << words;
    } catch (const LineFileError& refused) {
      const std::string message = refused.what();
      // Searching backwards from position 0 can match only at the start, so this checks the
      // prefix.
      EXPECT_EQ(message.rfind("coastline file damaged.bin: ", 0), 0u) << message;
      EXPECT_NE(message.find(words), std::string::npos) << message;
    }
  }
}

}  // namespace
}  // namespace quorvel
