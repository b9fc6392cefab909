#include "support/grid_files.h"

#include <bit>

namespace quorvel::testing {

namespace {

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

}  // namespace quorvel::testing
