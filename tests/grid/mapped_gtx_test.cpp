// A GTX file looked up where it lies gives what reading it gives: the same
// refusals, word for word, and the same values, bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "grid/grid_summary.h"
#include "grid/loaded_grid.h"
#include "support/grid_files.h"
#include "support/grid_fixture.h"

namespace quorvel {
namespace {

using testing::GtxBytes;

class MappedGtx : public testing::GridFixture {
 protected:
  static GridOpenOptions InPlace() {
    GridOpenOptions options;
    options.lookUpInPlace = true;
    return options;
  }
  std::string Refusal(const std::string& path, const GridOpenOptions& options) const {
    try {
      Open(path, options);
    } catch (const GridOpenError& error) {
      return error.what();
    }
    return "(loaded)";
  }
};

TEST_F(MappedGtx, RefusesWhatReadingRefusesInTheSameWords) {
  const std::vector<float> six(6, 1.0f);
  // The refusals below come from the mapping only if a file is mapped when
  // asked to be.
  ASSERT_TRUE(OpenGtx(GtxBytes(0, 0, 1, 1, 2, 3, six), InPlace()).Nodes().encoding ==
              NodeEncoding::GtxBytes);
  // Enough nodes to be checked in bands on every core, with infinities in the
  // last band only and in the first and the last.
  std::vector<float> many(2048 * 1024, 2.5f);
  many[many.size() - 3] = INFINITY;
  std::vector<float> twice = many;
  twice[1234] = -INFINITY;
  const std::string cases[] = {
      // Cut within its header: no format claims it, read or mapped.
      GtxBytes(0, 0, 1, 1, 2, 3, six).substr(0, 39),
      GtxBytes(0, 0, 1, 1, 2, 3, {1, 2, 3, 4, 5}),
      GtxBytes(0, 0, 1, 1, 2, 3, six) + "xy",
      GtxBytes(0, 0, 1, 1, 2, 3, six) + "x",
      GtxBytes(0, 0, 1, 1, 1, 6, six),
      GtxBytes(89.5, 0, 1, 1, 2, 3, six),
      GtxBytes(0, 0, 1, 1, 2, 3, {1, 2, INFINITY, 4, 5, 6}),
      GtxBytes(-89, 0, 0.001, 0.001, 2048, 1024, many),
      GtxBytes(-89, 0, 0.001, 0.001, 2048, 1024, twice),
  };
  std::vector<std::string> paths;
  for (const std::string& bytes : cases) {
    paths.push_back(WriteFile("gtx", bytes));
    const std::string read = Refusal(paths.back(), {});
    EXPECT_NE(read, "(loaded)");
    EXPECT_EQ(Refusal(paths.back(), InPlace()), read);
  }
  EXPECT_EQ(Refusal(paths[7], InPlace()),
            "not a valid GTX grid: the value of node 2097150 is infinite");
  EXPECT_EQ(Refusal(paths[8], InPlace()),
            "not a valid GTX grid: the value of node 1235 is infinite");
}

TEST_F(MappedGtx, LooksUpTheValuesReadingGives) {
  // A global grid of 1-degree nodes (the seam closes it), values of every
  // size and sign, some with no data.
  std::mt19937 random(20);
  std::uniform_real_distribution<float> value(-120, 120);
  std::vector<float> values(181 * 360);
  for (float& v : values) v = value(random) * (random() % 7 == 0 ? 1e-3f : 1.0f);
  for (int k = 0; k < 40; ++k) values[random() % values.size()] = -88.8888f;
  const std::string bytes = GtxBytes(-90, -180, 1, 1, 181, 360, values);

  const std::string path = WriteFile("gtx", bytes);
  const LoadedGrid read = Open(path), mapped = Open(path, InPlace());
  ASSERT_EQ(read.Nodes().encoding, NodeEncoding::Floats);
  ASSERT_TRUE(mapped.Nodes().encoding == NodeEncoding::GtxBytes);
  ASSERT_EQ(mapped.Columns(), read.Columns());
  for (std::int32_t r = 1; r <= read.Rows(); ++r) {
    for (std::int32_t c = 1; c <= read.Columns(); ++c) {
      const float a = read.Node(c, r), b = mapped.Node(c, r);
      ASSERT_TRUE(std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)))
          << c << " " << r;
    }
  }
  std::uniform_real_distribution<float> lat(-91, 91), lon(-400, 400);
  int values_seen = 0, no_data = 0;
  for (int k = 0; k < 200000; ++k) {
    const float la = k % 10 == 0 ? std::round(lat(random)) : lat(random);
    const float lo = k % 10 == 1 ? std::round(lon(random)) : lon(random);
    const GridValue a = read.ValueAt(la, lo), b = mapped.ValueAt(la, lo);
    ASSERT_EQ(a.kind, b.kind) << la << " " << lo;
    ASSERT_EQ(std::memcmp(&a.value, &b.value, sizeof a.value), 0) << la << " " << lo;
    values_seen += a.HasValue();
    no_data += a.kind == GridValue::Kind::NoData;
  }
  EXPECT_GT(values_seen, 150000);
  EXPECT_GT(no_data, 100);

  const GridSummary a = SummarizeGrid(read), b = SummarizeGrid(mapped);
  EXPECT_EQ(a.noData, b.noData);
  EXPECT_EQ(a.minimum, b.minimum);
  EXPECT_EQ(a.maximum, b.maximum);
  EXPECT_EQ(b.noData, std::count(values.begin(), values.end(), -88.8888f));
}

}  // namespace
}  // namespace quorvel
