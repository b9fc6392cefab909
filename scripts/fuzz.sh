#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs one or all of them.
# Usage: scripts/fuzz.sh [TARGET|all] [SECONDS]   (default: all, 600 seconds each)
# Targets: parse_number format_fixed select_grid point_batch keyboard gtx_grid pgm_grid
#          isg_grid geotiff_grid ngs_bin_grid grid_writers
# The seed corpus in tests/fuzz/corpus/TARGET is only read; what the fuzzer
# finds goes to build-fuzz/found/TARGET, and failing inputs to
# build-fuzz/artifacts/ (add them to the seed corpus once mended).
set -euo pipefail
cd "$(dirname "$0")/.."

target=${1:-all}
seconds=${2:-600}

bash scripts/setup.sh --fuzz
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Release -DQUORVEL_FUZZ=ON >/dev/null
cmake --build build-fuzz -j "$(nproc)" >/dev/null

if [[ "$target" == all ]]; then
  targets=(parse_number format_fixed select_grid point_batch keyboard gtx_grid pgm_grid isg_grid
    geotiff_grid ngs_bin_grid grid_writers)
else
  targets=("$target")
fi
mkdir -p build-fuzz/artifacts
for t in "${targets[@]}"; do
  mkdir -p "build-fuzz/found/$t"
  echo "== $t for $seconds s"
  "build-fuzz/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len=4096 -timeout=20 \
    -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/$t-" \
    "build-fuzz/found/$t" "tests/fuzz/corpus/$t"
done
