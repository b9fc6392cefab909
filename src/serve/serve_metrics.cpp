/*
 * Counts answered requests by endpoint and writes the counts as Prometheus text. EndpointOf sorts
 * a path into a fixed set, Count adds one answer to that endpoint's atomic counters, and Text
 * reads them all without a lock. Text may therefore run while requests are being counted and see
 * one only in part. Each duration is kept in at most one bucket, and the running sums a histogram
 * needs are made in Text.
 */
#include "serve/serve_metrics.h"

#include <cstdio>

namespace quorvel {

namespace {

// Indexed by the Endpoint values, so the order here must stay that of the enumeration.
constexpr const char* EndpointNames[] = {"grids", "value",   "points",  "tiles",
                                         "page",  "healthz", "metrics", "other"};

}  // namespace

// Whole paths are compared, except tiles and assets, which go by prefix: /v1/grids/ with a slash
// at the end is Other. A path's own text never becomes a label, so requests for odd paths add no
// new series.
ServeMetrics::Endpoint ServeMetrics::EndpointOf(const std::string& path) {
  if (path == "/v1/grids") return Endpoint::Grids;
  if (path == "/v1/value") return Endpoint::Value;
  if (path == "/v1/points") return Endpoint::Points;
  if (path.starts_with("/v1/tiles/")) return Endpoint::Tiles;
  if (path == "/" || path.starts_with("/assets/")) return Endpoint::Page;
  if (path == "/healthz") return Endpoint::Health;
  if (path == "/metrics") return Endpoint::Metrics;
  return Endpoint::Other;
}

void ServeMetrics::Count(Endpoint endpoint, int status, double seconds) {
  PerEndpoint& e = endpoints_[static_cast<std::size_t>(endpoint)];
  e.requests.fetch_add(1, std::memory_order_relaxed);
  if (status >= 400) e.errors.fetch_add(1, std::memory_order_relaxed);
  // Only the first bound that fits is counted, which needs Bounds to ascend. With bounds 0.1 and
  // 0.5, a request of 0.3 s adds to the second bucket alone; one of 2 s adds to none and shows
  // only under +Inf.
  for (std::size_t b = 0; b < Bounds.size(); ++b) {
    if (seconds <= Bounds[b]) {
      e.buckets[b].fetch_add(1, std::memory_order_relaxed);
      break;
    }
  }
  // Kept as whole microseconds, so that the sum is an integer addition; Text divides it back into
  // seconds.
  e.microseconds.fetch_add(static_cast<std::uint64_t>(seconds * 1e6), std::memory_order_relaxed);
}

std::string ServeMetrics::Text() const {
  std::string out;
  char line[200];
  // A counter by endpoint: its help and type lines, then a line for each.
  auto counter = [&](const char* name, const char* help,
                     std::atomic<std::uint64_t> PerEndpoint::*count) {
    out += std::string("# HELP ") + name + ' ' + help + "\n# TYPE " + name + " counter\n";
    for (std::size_t i = 0; i < Endpoints; ++i) {
      std::snprintf(line, sizeof line, "%s{endpoint=\"%s\"} %llu\n", name, EndpointNames[i],
                    static_cast<unsigned long long>((endpoints_[i].*count).load()));
      out += line;
    }
  };
  counter("quorvel_requests_total", "Requests answered, by endpoint.", &PerEndpoint::requests);
  counter("quorvel_errors_total", "Requests answered with a status of 400 or more.",
          &PerEndpoint::errors);
  out +=
      "# HELP quorvel_request_seconds Time from a request's start to its answer.\n"
      "# TYPE quorvel_request_seconds histogram\n";
  for (std::size_t i = 0; i < Endpoints; ++i) {
    const PerEndpoint& e = endpoints_[i];
    std::uint64_t cumulative = 0;
    for (std::size_t b = 0; b < Bounds.size(); ++b) {
      cumulative += e.buckets[b].load();
      std::snprintf(line, sizeof line,
                    "quorvel_request_seconds_bucket{endpoint=\"%s\",le=\"%g\"} %llu\n",
                    EndpointNames[i], Bounds[b], static_cast<unsigned long long>(cumulative));
      out += line;
    }
    // Loaded once, so that the +Inf bucket and the count line, which must be equal in a histogram,
    // cannot differ when a request is counted in between.
    const unsigned long long count = e.requests.load();
    std::snprintf(line, sizeof line,
                  "quorvel_request_seconds_bucket{endpoint=\"%s\",le=\"+Inf\"} %llu\n"
                  "quorvel_request_seconds_sum{endpoint=\"%s\"} %.6f\n"
                  "quorvel_request_seconds_count{endpoint=\"%s\"} %llu\n",
                  EndpointNames[i], count, EndpointNames[i], e.microseconds.load() / 1e6,
                  EndpointNames[i], count);
    out += line;
  }
  out +=
      "# HELP quorvel_points_total Points looked up: one per value, one per row of a table.\n"
      "# TYPE quorvel_points_total counter\n";
  out += "quorvel_points_total " + std::to_string(points_.load()) + "\n";
  return out;
}

}  // namespace quorvel
