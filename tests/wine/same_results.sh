#!/usr/bin/env bash
# quorvel-batch.exe under Wine against the Linux build: the same result bytes
# and the same exit status for the examples, every grid file of the fuzz
# corpus (but GeoTIFF ones) with the example points, every point file of the fuzz corpus with
# the example grid, the stream road, and a 3000 x 3000 grid with 100000
# points (both roads); bicubic lookups on the examples and the large grid.
# usage: same_results.sh LINUX_BATCH WINDOWS_BATCH_EXE GENERATE_INPUTS SOURCE_DIR
set -euo pipefail
linux=$1
windows=$2
generate=$3
source_dir=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export WINEDEBUG=-all

compared=0
# compare NAME ARGS...: runs both builds in their own folders on the same
# inputs; the results and statuses must agree.
compare() {
  local name=$1
  shift
  local status_l=0 status_w=0
  mkdir -p l w
  (cd l && "$linux" "$@" >out.txt 2>/dev/null) || status_l=$?
  (cd w && wine "$windows" "$@" >out.txt 2>/dev/null) || status_w=$?
  if [[ $status_l != "$status_w" ]]; then
    echo "$name: exit status $status_l on Linux, $status_w under Wine" >&2
    exit 1
  fi
  for file in result.txt; do
    if [[ -e l/$file || -e w/$file ]] && ! cmp -s "l/$file" "w/$file"; then
      echo "$name: $file differs" >&2
      exit 1
    fi
  done
  rm -rf l w
  compared=$((compared + 1))
}

examples=$source_dir/examples
compare examples "$examples/grid.txt" "$examples/points.txt" result.txt
compare stream --stream -q "$examples/grid.txt" "$examples/points.txt" result.txt
compare "examples, bicubic" --method bicubic "$examples/grid.txt" "$examples/points.txt" result.txt
for grid in "$source_dir"/tests/fuzz/corpus/select_grid/* "$source_dir"/tests/fuzz/corpus/gtx_grid/* \
  "$source_dir"/tests/fuzz/corpus/isg_grid/*; do
  # The Windows build has no libtiff and refuses GeoTIFF grids.
  case $(head -c 2 "$grid" | tr -d '\0') in II | MM) continue ;; esac
  compare "grid $(basename "$grid")" "$grid" "$examples/points.txt" result.txt
done
for points in "$source_dir"/tests/fuzz/corpus/point_batch/*; do
  compare "points $(basename "$points")" "$examples/grid.txt" "$points" result.txt
  compare "stream $(basename "$points")" --stream -q "$examples/grid.txt" "$points" result.txt
done

"$generate" "$work/grid3000.txt" 3000 3000 "$work/points100k.txt" 100000
compare "3000 x 3000, table road" "$work/grid3000.txt" "$work/points100k.txt" result.txt
compare "3000 x 3000, stream road" --stream -q "$work/grid3000.txt" "$work/points100k.txt" result.txt
compare "3000 x 3000, bicubic, stream road" --stream -q --method bicubic "$work/grid3000.txt" \
  "$work/points100k.txt" result.txt
echo "quorvel-batch.exe under Wine: the same results and statuses as Linux in $compared runs"
