// Reading grid-like numbers through a channel, and laying numbers out.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "number_text/format_fixed.h"
#include "text_files/io_failure.h"
#include "text_files/text_channel.h"

namespace {

using quorvel::Extended;

// 300 lines of 3000 values like -123.4567, CR LF line ends (about 2.7 MB).
std::string MakeGridLikeFile() {
  const std::string path = "/tmp/quorvel-bench-numbers.txt";
  std::ofstream out(path, std::ios::binary);
  std::mt19937 random(7);
  std::uniform_int_distribution<int> value(-9999999, 9999999);
  char text[32];
  for (int line = 0; line < 300; ++line) {
    for (int column = 0; column < 3000; ++column) {
      // The integer is divided by 10000, so -1234567 becomes -123.4567; the longest text, a blank
      // and -999.9999, fits the buffer easily.
      std::snprintf(text, sizeof text, "%s%.4f", column == 0 ? "" : " ", value(random) / 1e4);
      out << text;
    }
    out << "\r\n";
  }
  return path;
}

// Opening and closing the channel are inside the timed loop, so each iteration measures a whole
// pass over the file.
void BM_ReadNumber(benchmark::State& state) {
  // Static, because the library may call this function several times while it settles the
  // iteration count; the file is written only once.
  static const std::string path = MakeGridLikeFile();
  // Opened at its end, so that the position read next is the file's size, used for the bytes per
  // second.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  const auto bytes = static_cast<std::int64_t>(in.tellg());
  quorvel::TextChannel channel;
  quorvel::AssignName(channel, path);
  for (auto _ : state) {
    quorvel::OpenRead(channel);
    Extended sum = 0;
    // The count must match the 300 lines of 3000 values that MakeGridLikeFile writes. The sum
    // gives every value read a use.
    for (int i = 0; i < 300 * 3000; ++i) sum += quorvel::ReadNumber(channel);
    quorvel::CloseChannel(channel);
    quorvel::CheckIo();
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  state.SetItemsProcessed(state.iterations() * 300 * 3000);
}
BENCHMARK(BM_ReadNumber)->Unit(benchmark::kMillisecond);

void BM_FormatFixed(benchmark::State& state) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> value(-10000.0f, 10000.0f);
  std::vector<float> values(1000000);
  // The values are drawn before timing starts, so the loop measures formatting and not the random
  // generator.
  for (float& v : values) v = value(random);
  for (auto _ : state) {
    for (float v : values) benchmark::DoNotOptimize(quorvel::FormatFixed(v, 11, 5));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(BM_FormatFixed)->Unit(benchmark::kMillisecond);

// The fast paths of the result line's layouts, into one reused text: from an
// extended value, and from a 32-bit float.
template <typename Value>
void BM_AppendFixed(benchmark::State& state) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> value(-10000.0f, 10000.0f);
  std::vector<float> values(1000000);
  for (float& v : values) v = value(random);
  std::string line;
  for (auto _ : state) {
    for (float v : values) {
      // Clearing keeps the string's storage, so after the first values the loop does not pay for
      // allocation.
      line.clear();
      // The cast picks the value type under test; both instantiations start from the same floats,
      // so their times can be compared.
      quorvel::AppendFixed(line, static_cast<Value>(v), 11, 5);
      benchmark::DoNotOptimize(line.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(BM_AppendFixed<quorvel::Extended>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendFixed<float>)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
