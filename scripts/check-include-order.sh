#!/usr/bin/env bash
# Fails when a file under src/ includes a header from a folder above its own.
# The folders build on each other in one direction:
#   number_text <- program <- grid_formats <- grid <- points <- map
#   <- map_window <- window, batch <- map_command, win32_window
# and window and batch, side by side, do not include each other.
set -euo pipefail
cd "$(dirname "$0")/../src"

declare -A level=([number_text]=0 [program]=1 [grid_formats]=2 [grid]=3 [points]=4 [map]=5
  [map_window]=6 [window]=7 [batch]=7 [map_command]=8 [win32_window]=8)
status=0
while IFS= read -r line; do
  file=${line%%:*}
  included=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"${line#*:}")
  from=${file%%/*}
  to=${included%%/*}
  [[ -n ${level[$from]+set} && -n ${level[$to]+set} ]] || continue
  if ((level[$to] > level[$from])) || { ((level[$to] == level[$from])) && [[ $to != "$from" ]]; }; then
    echo "src/$file includes $included, from a folder above its own" >&2
    status=1
  fi
done < <(grep -rHn --include='*.h' --include='*.cpp' '#include "' . | sed 's#^\./##; s#:[0-9]*:#:#')
if ((status == 0)); then echo "includes run one way"; fi
exit $status
