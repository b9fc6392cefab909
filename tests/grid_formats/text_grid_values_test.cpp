// Reading a text grid's values on every core, a chunk at a time, gives what
// one thread reading them one after the other gives: every value bit for bit,
// the count of missing values, and the first failure with the nodes it
// leaves.
#include "grid_formats/text_grid_values.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "grid_formats/header_rules.h"
#include "number_text/float_failure.h"
#include "number_text/real_to_int.h"
#include "support/temp_folder.h"
#include "text_files/io_failure.h"

namespace quorvel {
namespace {

// All a reading leaves that anyone could see.
struct Reading {
  std::string failure;  // the failure's words, empty when none
  std::int64_t missing = -1;
  std::int64_t numbersPastEnd = 0;
  std::vector<std::uint32_t> nodes;  // bit patterns, rows from the south

  bool operator==(const Reading&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Reading& r) {
  return out << "failure \"" << r.failure << "\", missing " << r.missing << ", past end "
             << r.numbersPastEnd << ", " << r.nodes.size() << " nodes";
}

using Read = std::int64_t (*)(TextChannel&, GridImage&, const TextGridChunks&);

std::int64_t OneThread(TextChannel& file, GridImage& grid, const TextGridChunks&) {
  return ReadTextGridValuesOneThread(file, grid);
}

// Reads the values of a grid of rows x columns nodes from the text.
Reading ReadValues(const std::string& text, std::int32_t rows, std::int32_t columns, Read read,
                   const TextGridChunks& chunks = {}) {
  ClearPendingIoCode();
  TextChannel file;
  OpenReadMemory(file, text.data(), text.size());
  GridImage grid;
  grid.rows = rows;
  grid.columns = columns;
  grid.values.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns), 0);
  Reading reading;
  try {
    reading.missing = read(file, grid, chunks);
  } catch (const Failure& failure) {
    reading.failure = failure.what();
  }
  reading.numbersPastEnd = file.numbersPastEnd;
  for (std::int32_t r = 1; r <= rows; ++r) {
    for (std::int32_t c = 1; c <= columns; ++c) {
      const float v = grid.At(r - 1, c - 1);
      std::uint32_t bits;
      std::memcpy(&bits, &v, 4);
      reading.nodes.push_back(bits);
    }
  }
  ClearPendingIoCode();
  return reading;
}

// Chunks small enough that tokens lie across their ends, in few and many
// pieces, and the reading's own.
const TextGridChunks Chunkings[] = {{64, 1}, {64, 3}, {97, 2}, {1000, 5}, {4096, 2}, {}};

void ExpectSameReadings(const std::string& text, std::int32_t rows, std::int32_t columns,
                        const std::string& what) {
  const Reading expected = ReadValues(text, rows, columns, OneThread);
  for (const TextGridChunks& chunks : Chunkings) {
    EXPECT_EQ(ReadValues(text, rows, columns, ReadTextGridValues, chunks), expected)
        << what << ", chunks of " << chunks.bytes << " in " << chunks.pieces << " pieces";
  }
}

// Every number form the rules read or refuse, every blank, and tokens longer
// than a token may be.
TEST(TextGridValues, EveryNumberFormAsOneThreadReadsIt) {
  const std::vector<std::string> valid = {"12",
                                          "-0.5",
                                          "+3.25",
                                          ".5",
                                          "5.",
                                          "1e3",
                                          "1E-3",
                                          "-1.5e+2",
                                          "0000000000000000000000012.5",
                                          "12345678901234567890",
                                          "3.4028235e38",
                                          "-3.4028235e38",
                                          "1e-46",
                                          "1.17549435e-38",
                                          "0.1",
                                          "-0",
                                          "7.0000000000000000000001",
                                          std::string(60, '0') + "123456789",
                                          "-" + std::string(100, '0') + "7.25",
                                          "9999999999999999999.5"};
  const std::vector<std::string> failing = {
      "3.5e38", "-1e39", "1e5000", "abc", "1.2.3", "-", "1e", "+-1", "12x", std::string(70, '1')};
  const std::vector<std::string> blanks = {" ",  "  ", "\t",   "\r\n",  "\n",
                                           "\r", "\f", "\x01", " \x1f "};
  std::mt19937 random(21);
  auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
  for (int round = 0; round < 40; ++round) {
    const std::int32_t rows = 1 + static_cast<std::int32_t>(random() % 30);
    const std::int32_t columns = 1 + static_cast<std::int32_t>(random() % 40);
    std::string text = random() % 2 ? "" : " \r\n";
    const int values = rows * columns + static_cast<int>(random() % 5) - 2;
    const int failAt = round % 3 == 0 ? static_cast<int>(random() % (rows * columns)) : -1;
    for (int k = 0; k < values; ++k) {
      text += k == failAt ? pick(failing) : pick(valid);
      text += pick(blanks);
    }
    if (round % 7 == 3) text.insert(random() % text.size(), "\x1a");
    ExpectSameReadings(text, rows, columns, "generated grid " + std::to_string(round));
  }
}

// The grid files of the fuzz corpus, whose headers place a grid.
TEST(TextGridValues, TheFuzzCorpusAsOneThreadReadsIt) {
  int grids = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(QUORVEL_SOURCE_DIR) +
                                                               "/tests/fuzz/corpus/select_grid")) {
    const std::string text = testing::ReadWholeFile(entry.path().string());
    ClearPendingIoCode();
    TextChannel file;
    OpenReadMemory(file, text.data(), text.size());
    GridHeader h;
    try {
      h.south = ReadNumber(file), h.north = ReadNumber(file), h.west = ReadNumber(file);
      h.east = ReadNumber(file), h.latStep = ReadNumber(file), h.lonStep = ReadNumber(file);
      SkipLine(file);
      CheckIo();
    } catch (const Failure&) {
      continue;
    }
    if (TestHeader(h) != HeaderVerdict::Valid) continue;
    const std::string values = text.substr(MemoryOffset(file));
    ExpectSameReadings(values, RoundToInt(GridSizeBeforeRounding(h.south, h.north, h.latStep)),
                       RoundToInt(GridSizeBeforeRounding(h.west, h.east, h.lonStep)),
                       entry.path().filename().string());
    ++grids;
  }
  EXPECT_GE(grids, 5);
}

}  // namespace
}  // namespace quorvel
