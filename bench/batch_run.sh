#!/usr/bin/env bash
# Times quorvel-batch as a whole process on a 3000 x 3000 grid file and a
# 100000-point file: the median wall time of several runs and the peak memory.
# Usage: bench/batch_run.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-7}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/quorvel_generate_inputs" "$work/grid.txt" 3000 3000 "$work/points.txt" 100000
echo "grid file:  $(stat -c %s "$work/grid.txt") bytes"
echo "point file: $(stat -c %s "$work/points.txt") bytes"

times=()
peak=0
for ((i = 1; i <= runs; i++)); do
  /usr/bin/time -f "%e %M" -o "$work/time.txt" \
    "$build/src/quorvel-batch" "$work/grid.txt" "$work/points.txt" "$work/result.txt" >/dev/null
  read -r seconds kilobytes <"$work/time.txt"
  times+=("$seconds")
  ((kilobytes > peak)) && peak=$kilobytes
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")
echo "result file: $(wc -l <"$work/result.txt") lines"
echo "runs: ${times[*]} s"
echo "median wall time: $median s (target under 0.5 s)"
echo "peak memory: $((peak / 1024)) MB (target under 64 MB)"
