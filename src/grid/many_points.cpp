#include "grid/many_points.h"

#include <atomic>
#include <exception>
#include <limits>
#include <mutex>
#include <string>

#include "grid/double_lookup.h"
#include "number_text/extended.h"
#include "os/parallel_bands.h"
#include "text_files/io_failure.h"

namespace quorvel {

namespace {

// How many points ahead the nodes are asked for: a lookup takes some
// nanoseconds, a read from memory some tens of them.
constexpr std::int64_t Ahead = 8;

// The value at one point by one method's lookup on one encoding, NaN where
// there is none.
template <FastDoubles Kernel, NodeEncoding Encoding>
[[gnu::always_inline]] inline double ValueAt(const DoubleLookup& lookup, double lat, double lon) {
  const GridValue v = lookup.By<Kernel, Encoding>(lat, lon);
  return v.HasValue() ? v.value : std::numeric_limits<double>::quiet_NaN();
}

// The value at one point, NaN beyond the limits (counted in beyond): tested
// here, in the pass that reads the coordinates anyway, rather than in a
// pass of its own over memory.
template <FastDoubles Kernel, NodeEncoding Encoding>
[[gnu::always_inline]] inline double LimitedValueAt(const DoubleLookup& lookup, double lat,
                                                    double lon, std::int64_t& beyond) {
  if (BeyondLimits(lat, lon)) [[unlikely]] {
    ++beyond;
    return std::numeric_limits<double>::quiet_NaN();
  }
  return ValueAt<Kernel, Encoding>(lookup, lat, lon);
}

// The points [first, end), the nodes of the points ahead asked for while
// those before them are looked up; how many lay beyond the limits.
template <FastDoubles Kernel, NodeEncoding Encoding>
std::int64_t LookUpBand(const DoubleLookup& lookup, const double* lat, const double* lon,
                        double* values, std::int64_t first, std::int64_t end) {
  std::int64_t beyond = 0;
  std::int64_t k = first;
  for (; k + Ahead < end; ++k) {
    lookup.Prefetch<Kernel>(lat[k + Ahead], lon[k + Ahead]);
    values[k] = LimitedValueAt<Kernel, Encoding>(lookup, lat[k], lon[k], beyond);
  }
  for (; k < end; ++k) values[k] = LimitedValueAt<Kernel, Encoding>(lookup, lat[k], lon[k], beyond);
  return beyond;
}

using BandLookUp = std::int64_t (*)(const DoubleLookup&, const double*, const double*, double*,
                                    std::int64_t, std::int64_t);

template <FastDoubles Kernel>
BandLookUp BandLookUpOn(NodeEncoding encoding) {
  switch (encoding) {
    case NodeEncoding::Floats:
      return LookUpBand<Kernel, NodeEncoding::Floats>;
    case NodeEncoding::GtxBytes:
      return LookUpBand<Kernel, NodeEncoding::GtxBytes>;
    case NodeEncoding::PgmSamples:
      break;
  }
  return LookUpBand<Kernel, NodeEncoding::PgmSamples>;
}

// By the method's row: its fast lookup, or its extended one.
BandLookUp BandLookUpFor(const DoubleLookup& lookup) {
  switch (lookup.Fast()) {
    case FastDoubles::Bilinear:
      return BandLookUpOn<FastDoubles::Bilinear>(lookup.Encoding());
    case FastDoubles::Bicubic:
      return BandLookUpOn<FastDoubles::Bicubic>(lookup.Encoding());
    case FastDoubles::None:
      break;
  }
  // The encoding is the extended lookup's own business.
  return LookUpBand<FastDoubles::None, NodeEncoding::Floats>;
}

}  // namespace

LookupInterrupted::LookupInterrupted(std::int64_t count)
    : std::runtime_error("the lookup of " + std::to_string(count) +
                         " points was stopped before its end") {}

void ValuesAtPoints(const LoadedGrid& grid, InterpolationMethod method, const double* lat,
                    const double* lon, double* values, std::int64_t count,
                    const std::function<bool()>& stopAsked, std::int64_t* beyondLimits) {
  // Below this many points a thread costs more than it saves.
  constexpr std::int64_t Alone = 16384;
  // Small enough that stopAsked is asked often (a band takes milliseconds,
  // a tenth of a second at a microsecond a point), large enough that taking
  // a band costs nothing beside it.
  constexpr std::int64_t BandSize = 65536;
  const DoubleLookup lookup(grid, method);
  const BandLookUp lookUp = BandLookUpFor(lookup);
  std::atomic<std::int64_t> beyond{0};
  std::mutex mutex;
  std::exception_ptr failure;
  bool stopped = false;
  const auto work = [&](std::int64_t first, std::int64_t end) {
    // An infinite value is left to the extended lookup.
    UseExtendedPrecision();
    try {
      beyond += lookUp(lookup, lat, lon, values, first, end);
      return true;
    } catch (...) {
      ClearPendingIoCode();  // this thread's; the failure goes to the caller's
      const std::lock_guard<std::mutex> lock(mutex);
      if (!failure) failure = std::current_exception();
      return false;
    }
  };
  const auto carryOn = [&] {
    if (stopAsked && stopAsked()) stopped = true;
    return !stopped;
  };
  RunInTakenBands(count, BandSize, count < Alone ? 1 : Cores(), work, carryOn);
  if (beyondLimits != nullptr) *beyondLimits = beyond;
  if (failure) std::rethrow_exception(failure);
  if (stopped) throw LookupInterrupted(count);
}

}  // namespace quorvel
