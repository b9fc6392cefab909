/*
 * Builds grid files of several formats in memory, byte by byte, so that the result does not depend
 * on the byte order of the machine running the tests. The GTX, PGM and NGS builders write a header
 * and then the values exactly as passed, without checking that their number matches the rows and
 * columns. The netCDF builder makes up its own values and has to work out where each variable
 * starts, which takes it two passes over the header.
 */
#include "support/grid_files.h"

#include <bit>

namespace quorvel::testing {

namespace {

// Works on the value's bit pattern, so floats and integers share the code; the bit cast compiles
// only for types of 4 or 8 bytes. The highest byte goes first: 1.0f is 0x3F800000 and becomes 3F
// 80 00 00.
template <typename T>
void AppendBigEndian(std::string& out, T value) {
  const auto bits =
      std::bit_cast<std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>>(value);
  for (int shift = 8 * static_cast<int>(sizeof(T)) - 8; shift >= 0; shift -= 8) {
    out += static_cast<char>((bits >> shift) & 0xFF);
  }
}

template <typename T>
void Append(std::string& out, T value, std::endian order) {
  if (order == std::endian::big) return AppendBigEndian(out, value);
  const auto bits =
      std::bit_cast<std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>>(value);
  // Little-endian puts the lowest byte first, so 1.0f becomes 00 00 80 3F.
  for (int shift = 0; shift < 8 * static_cast<int>(sizeof(T)); shift += 8) {
    out += static_cast<char>((bits >> shift) & 0xFF);
  }
}

}  // namespace

std::string GtxBytes(double south, double west, double latStep, double lonStep, std::int32_t rows,
                     std::int32_t columns, const std::vector<float>& values) {
  std::string out;
  for (double d : {south, west, latStep, lonStep}) AppendBigEndian(out, d);
  AppendBigEndian(out, rows);
  AppendBigEndian(out, columns);
  for (float v : values) AppendBigEndian(out, v);
  return out;
}

std::string PgmBytes(std::int32_t width, std::int32_t height,
                     const std::vector<std::string>& comments,
                     const std::vector<std::uint16_t>& samples) {
  std::string bytes = "P5\n";
  for (const std::string& comment : comments) bytes += "# " + comment + "\n";
  // A maxval above 255 makes each PGM sample two bytes, the high one first: 300 is written as 01
  // 2C.
  bytes += std::to_string(width) + " " + std::to_string(height) + "\n65535\n";
  for (const std::uint16_t sample : samples) {
    bytes += static_cast<char>(sample >> 8);
    bytes += static_cast<char>(sample & 0xFF);
  }
  return bytes;
}

std::string NgsBinBytes(std::endian order, double south, double west, double latStep,
                        double lonStep, std::int32_t rows, std::int32_t columns,
                        const std::vector<float>& values, std::int32_t ikind) {
  std::string out;
  for (double d : {south, west, latStep, lonStep}) Append(out, d, order);
  for (std::int32_t n : {rows, columns, ikind}) Append(out, n, order);
  for (float v : values) Append(out, v, order);
  return out;
}

std::string NetCdfBytes(const std::vector<double>& lats, const std::vector<double>& lons,
                        const std::vector<double>& times) {
  std::string out;
  const auto word = [&out](std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift & 0xFF);
  };
  const auto padded = [&out](const std::string& text) {
    out += text;
    // netCDF aligns names and characters to 4 bytes: "lat" gets one zero byte, "units" three,
    // "time" none. The length written before the text leaves the padding out.
    out.append((4 - text.size() % 4) % 4, '\0');
  };
  const auto name = [&](const std::string& text) {
    word(static_cast<std::uint32_t>(text.size()));
    padded(text);
  };
  const auto units = [&](const std::string& text) {
    // 0x0C opens an attribute list, and type 2 is char.
    word(0x0C), word(1), name("units"), word(2);  // one attribute, of chars
    word(static_cast<std::uint32_t>(text.size()));
    padded(text);
  };
  const auto doubles = [&](const std::vector<double>& values) {
    for (const double v : values) {
      const auto bits = std::bit_cast<std::uint64_t>(v);
      word(static_cast<std::uint32_t>(bits >> 32)), word(static_cast<std::uint32_t>(bits));
    }
  };
  const auto nt = static_cast<std::uint32_t>(times.size());
  const auto ny = static_cast<std::uint32_t>(lats.size());
  const auto nx = static_cast<std::uint32_t>(lons.size());
  // Without times z still has one layer of values, though no time dimension.
  const std::uint32_t steps = nt == 0 ? 1 : nt;
  // Dimension ids: time (when given), lat, lon.
  const std::uint32_t lat = nt == 0 ? 0 : 1;
  // The header, its variables' values from the offset first: written once to
  // learn its size, then again with the values after it.
  const auto header = [&](std::uint32_t first) {
    // Assigning afresh discards the earlier pass. The byte 1 after CDF marks the classic format,
    // whose offsets are 32 bits wide.
    out = std::string("CDF\x01", 4);
    word(0);  // no records
    word(0x0A), word(nt == 0 ? 2 : 3);
    if (nt != 0) name("time"), word(nt);
    name("lat"), word(ny), name("lon"), word(nx);
    word(0), word(0);  // no global attributes
    word(0x0B), word(nt == 0 ? 3 : 4);
    std::uint32_t at = first;
    if (nt != 0) {
      // Each variable is its name, its number of dimensions, their ids, its attributes, its type
      // (6 double, 5 float), its size in bytes and its offset. For 2 latitudes, 3 longitudes and
      // no times, lat starts at first, lon at first + 16 and z at first + 40, with a size of 24.
      name("time"), word(1), word(0), units("hours since 2000-01-01"), word(6), word(8 * nt),
          word(at);
      at += 8 * nt;
    }
    name("lat"), word(1), word(lat), units("degrees_north"), word(6), word(8 * ny), word(at);
    at += 8 * ny;
    name("lon"), word(1), word(lat + 1), units("degrees_east"), word(6), word(8 * nx), word(at);
    at += 8 * nx;
    name("z"), word(nt == 0 ? 2 : 3);
    if (nt != 0) word(0);
    word(lat), word(lat + 1), word(0), word(0), word(5), word(4 * nx * ny * steps), word(at);
  };
  header(0);
  // Every offset takes four bytes whatever its value, so the first pass has the final length, and
  // the values begin right there.
  header(static_cast<std::uint32_t>(out.size()));
  // The values must follow in the order in which the header advanced its offsets: time, lat, lon,
  // z.
  doubles(times);
  doubles(lats);
  doubles(lons);
  for (std::uint32_t k = 0; k < nx * ny * steps; ++k) {
    word(std::bit_cast<std::uint32_t>(static_cast<float>(k)));
  }
  return out;
}

}  // namespace quorvel::testing
