#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

namespace quorvel {

// What the service has done, for GET /metrics in Prometheus' text format:
// requests and errors (a status of 400 or more) by endpoint, a histogram of
// their latency, and the points served. Counted from every request's
// thread, without a lock.
class ServeMetrics {
 public:
  enum class Endpoint { Grids, Value, Points, Tiles, Page, Health, Metrics, Other, Count };
  static Endpoint EndpointOf(const std::string& path);

  void Count(Endpoint endpoint, int status, double seconds);
  void AddPoints(std::int64_t points) { points_ += points; }
  std::string Text() const;

  // The latency histogram's upper bounds, in seconds.
  static constexpr std::array<double, 10> Bounds = {0.0005, 0.001, 0.0025, 0.005, 0.01,
                                                    0.025,  0.05,  0.1,    0.5,   2.5};

 private:
  static constexpr std::size_t Endpoints = static_cast<std::size_t>(Endpoint::Count);
  struct PerEndpoint {
    std::atomic<std::uint64_t> requests{0}, errors{0};
    std::array<std::atomic<std::uint64_t>, Bounds.size()> buckets{};
    std::atomic<std::uint64_t> microseconds{0};
  };
  std::array<PerEndpoint, Endpoints> endpoints_;
  std::atomic<std::int64_t> points_{0};
};

}  // namespace quorvel
