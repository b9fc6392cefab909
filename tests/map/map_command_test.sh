#!/usr/bin/env bash
# quorvel-map as a command: its picture, its size, its errors and exit statuses.
# usage: map_command_test.sh QUORVEL_MAP SOURCE_DIR
set -euo pipefail
map=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

"$map" --help | grep -q '^usage: quorvel-map GRID_FILE \[POINT_FILE\] OUT.png'

# A PNG of the size asked for: its IHDR holds width and height, big-endian.
"$map" "$source_dir/examples/grid.txt" "$source_dir/examples/points.txt" "$work/map.png" \
  --size 640x360 2>/dev/null
[[ $(head -c 8 "$work/map.png" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]]
[[ $(od -An -tu1 -j16 -N8 "$work/map.png" | tr -s ' ') == " 0 0 2 128 0 0 1 104" ]]

status=0
"$map" "$work/map.png" 2>/dev/null || status=$?
[[ $status -eq 2 ]]
status=0
"$map" grid.txt out.png --size 10x10 2>/dev/null || status=$?
[[ $status -eq 2 ]]
status=0
"$map" "$work/none.txt" "$work/out.png" 2>"$work/err.txt" || status=$?
[[ $status -eq 1 ]]
grep -q "^error: grid file $work/none.txt: File not found" "$work/err.txt"
[[ ! -e $work/out.png ]]
echo "quorvel-map: picture, size, errors and statuses as documented"
