#!/usr/bin/env bash
# Fails when a file under src/ includes a header from a folder above its own.
# The folders build on each other in one direction:
#   os <- number_text <- grid_formats, point_formats <- grid <- program
#   <- grid_selection, points <- map <- form <- map_window
#   <- window, batch <- map_command, win32_window, screenshot, python
# and the folders of one step, side by side, do not include each other.
# The build refuses such an include too: each folder's library sees only the
# headers of the libraries it links (src/CMakeLists.txt).
set -euo pipefail
cd "$(dirname "$0")/../src"

declare -A level=([os]=0 [number_text]=1 [grid_formats]=2 [point_formats]=2 [grid]=3 [program]=4
  [grid_selection]=5 [points]=5 [map]=6 [form]=7 [map_window]=8 [window]=9 [batch]=9
  [map_command]=10 [win32_window]=10 [screenshot]=10
  [python]=10)
status=0
while IFS= read -r line; do
  file=${line%%:*}
  included=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"${line#*:}")
  from=${file%%/*}
  to=${included%%/*}
  for folder in "$from" "$to"; do
    if [[ -d $folder && -z ${level[$folder]+set} ]]; then
      echo "src/$folder has no place in the layout above; give it one" >&2
      status=1
    fi
  done
  [[ -n ${level[$from]+set} && -n ${level[$to]+set} ]] || continue
  if ((level[$to] > level[$from])) || { ((level[$to] == level[$from])) && [[ $to != "$from" ]]; }; then
    echo "src/$file includes $included, from a folder above its own" >&2
    status=1
  fi
done < <(grep -rHn --include='*.h' --include='*.cpp' '#include "' . | sed 's#^\./##; s#:[0-9]*:#:#')
if ((status == 0)); then echo "includes run one way"; fi
exit $status
