#include "grid/many_points.h"

#include <exception>
#include <limits>
#include <mutex>

#include "number_text/extended.h"
#include "os/parallel_bands.h"
#include "text_files/io_failure.h"

namespace quorvel {

void ValuesAtPoints(const LoadedGrid& grid, InterpolationMethod method, const double* lat,
                    const double* lon, double* values, std::int64_t count) {
  // Below this many points a thread costs more than it saves.
  constexpr std::int64_t Alone = 16384;
  std::mutex mutex;
  std::exception_ptr failure;
  RunInBands(count, BandsFor(count, Alone), [&](int, std::int64_t first, std::int64_t end) {
    UseExtendedPrecision();
    try {
      for (std::int64_t k = first; k < end; ++k) {
        const GridValue lookup = grid.ValueAtPrecisely(lat[k], lon[k], method);
        values[k] = lookup.HasValue() ? lookup.value : std::numeric_limits<double>::quiet_NaN();
      }
    } catch (...) {
      ClearPendingIoCode();  // this thread's; the failure goes to the caller's
      const std::lock_guard<std::mutex> lock(mutex);
      if (!failure) failure = std::current_exception();
    }
  });
  if (failure) std::rethrow_exception(failure);
}

}  // namespace quorvel
