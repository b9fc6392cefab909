#include "grid_formats/netcdf_classic_extent.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvel {
namespace {

// A netCDF classic header written word by word, big-endian.
class Header {
 public:
  Header& Word(std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(v >> shift & 0xFF);
    return *this;
  }
  Header& Name(const std::string& text) {
    Word(static_cast<std::uint32_t>(text.size()));
    bytes += text;
    bytes.append((4 - text.size() % 4) % 4, '\0');
    return *this;
  }
  std::string bytes = std::string("CDF\x01", 4);
};

// A variable of no attributes: its dimensions' ids, type, vsize and begin.
void Variable(Header& h, const std::string& name, const std::vector<std::uint32_t>& dimensions,
              std::uint32_t type, std::uint32_t vsize, std::uint32_t begin) {
  h.Name(name).Word(static_cast<std::uint32_t>(dimensions.size()));
  for (const std::uint32_t d : dimensions) h.Word(d);
  h.Word(0).Word(0).Word(type).Word(vsize).Word(begin);
}

std::optional<std::uint64_t> ExtentOf(const std::string& bytes) {
  MemoryRandomAccess file(bytes);
  return NetCdfClassicExtent(file);
}

// Dimensions time (the record dimension), lat 2 and lon 3; numrecs records.
Header WithRecords(std::uint32_t numrecs) {
  Header h;
  h.Word(numrecs);
  h.Word(0x0A).Word(3).Name("time").Word(0).Name("lat").Word(2).Name("lon").Word(3);
  h.Word(0).Word(0);  // no global attributes
  return h;
}

TEST(NetCdfClassicExtent, TheEndOfTheLastValuesItsHeaderPlaces) {
  // Two record variables, a record holding each padded to four bytes: t, a
  // double, and s, six shorts (12 bytes), 20 bytes a record from 2000; and
  // z, a fixed variable of six floats at 1000.
  Header two = WithRecords(4);
  two.Word(0x0B).Word(3);
  Variable(two, "t", {0}, 6, 8, 2000);
  Variable(two, "s", {0, 1, 2}, 3, 12, 2008);
  Variable(two, "z", {1, 2}, 5, 24, 1000);
  // The fourth record's s ends last.
  EXPECT_EQ(ExtentOf(two.bytes), 2008 + 3 * 20 + 12);

  // One record variable of shorts: its records are not padded.
  Header one = WithRecords(5);
  one.Word(0x0B).Word(1);
  Variable(one, "b", {0, 2}, 3, 8, 500);  // three shorts, 6 bytes a record, vsize padded to 8
  EXPECT_EQ(ExtentOf(one.bytes), 500 + 4 * 6 + 6);

  // A file still being written (numrecs streaming): its records are not
  // counted, its fixed variables are.
  Header streaming = WithRecords(0xFFFFFFFFu);
  streaming.Word(0x0B).Word(2);
  Variable(streaming, "t", {0}, 6, 8, 2000);
  Variable(streaming, "z", {1, 2}, 5, 24, 1000);
  EXPECT_EQ(ExtentOf(streaming.bytes), 1000 + 24);

  // No variables at all: nothing past the header is needed.
  Header none = WithRecords(0);
  none.Word(0).Word(0);
  EXPECT_EQ(ExtentOf(none.bytes), 0u);
}

TEST(NetCdfClassicExtent, NothingForWhatIsNoClassicHeader) {
  Header cut = WithRecords(1);
  cut.Word(0x0B).Word(1);
  cut.Name("z").Word(2);  // cut off in the middle of its variable
  Header badType = WithRecords(1);
  badType.Word(0x0B).Word(1);
  Variable(badType, "z", {1, 2}, 99, 24, 1000);
  Header badDimension = WithRecords(1);
  badDimension.Word(0x0B).Word(1);
  Variable(badDimension, "z", {1, 7}, 5, 24, 1000);
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"an HDF5 file (netCDF-4)", "\x89HDF\r\n\x1a\n"},
      {"another version", std::string("CDF\x03", 4) + std::string(20, '\0')},
      {"a header cut short", cut.bytes},
      {"an unknown type", badType.bytes},
      {"a dimension it does not have", badDimension.bytes},
      {"a variable list of a wrong tag", WithRecords(1).Word(0x0C).Word(1).bytes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ExtentOf(c.bytes), std::nullopt);
  }
}

}  // namespace
}  // namespace quorvel
