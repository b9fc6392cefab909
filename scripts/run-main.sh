#!/usr/bin/env bash
# Sets everything up, builds Quorvel and starts its window. The window needs a
# display; on a machine without one this runs the batch command on the
# example files instead (see the README).
set -euo pipefail
cd "$(dirname "$0")/.."

echo "==> Checking the packages Quorvel needs"
bash scripts/setup.sh
echo "==> Configuring the build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
echo "==> Building quorvel and quorvel-batch (the first build takes a few minutes)"
# Progress lines only; the whole output is kept, and shown if the build fails.
if ! cmake --build build -j "$(nproc)" --target quorvel quorvel-batch 2>&1 |
  tee build/main-build.log | grep --line-buffered '^\['; then
  echo "The build failed; its output:" >&2
  cat build/main-build.log >&2
  exit 1
fi

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec ./build/src/quorvel
fi
echo "No display: the window needs one. The batch command on the example files:" >&2
exec ./build/src/quorvel-batch examples/grid.txt examples/points.txt -
