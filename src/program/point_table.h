/*
 * Keeps up to 100000 points in four fixed arrays, one per property, joined by a shared entry
 * number.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace quorvel {

inline constexpr std::int32_t MaxPoints = 100000;

// Four parallel columns of points, entry k from 1 to MaxPoints.
struct PointTable {
  // Entries count from 1 and k is not checked: k = 1 is element 0, k = 100000 element 99999.
  std::string& Name(std::int32_t k) { return PointName[k - 1]; }
  float& Lat(std::int32_t k) { return PointLat[k - 1]; }
  float& Lon(std::int32_t k) { return PointLon[k - 1]; }
  float& Value(std::int32_t k) { return PointValue[k - 1]; }
  float Lat(std::int32_t k) const { return PointLat[k - 1]; }
  float Lon(std::int32_t k) const { return PointLon[k - 1]; }

  std::array<std::string, MaxPoints> PointName;
  std::array<float, MaxPoints> PointLat;
  std::array<float, MaxPoints> PointLon;
  std::array<float, MaxPoints> PointValue;
};

}  // namespace quorvel
