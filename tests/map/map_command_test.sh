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
# The colours over the values the picture shows: the same size, another
# picture.
"$map" "$source_dir/examples/grid.txt" "$source_dir/examples/points.txt" "$work/view.png" \
  --size 640x360 --colours view --names 2>/dev/null
[[ $(od -An -tu1 -j16 -N8 "$work/view.png" | tr -s ' ') == " 0 0 2 128 0 0 1 104" ]]
# Shaded by bicubic lookups: another picture; bilinear named is the default.
"$map" "$source_dir/examples/grid.txt" "$work/bicubic.png" --size 640x360 --method bicubic \
  2>/dev/null
"$map" "$source_dir/examples/grid.txt" "$work/bilinear.png" --size 640x360 --method bilinear \
  2>/dev/null
"$map" "$source_dir/examples/grid.txt" "$work/default.png" --size 640x360 2>/dev/null
cmp -s "$work/bilinear.png" "$work/default.png"
if cmp -s "$work/bicubic.png" "$work/default.png"; then exit 1; fi

# A report's picture: SVG that parses as XML with its title as text, PDF
# with its title; the same options as PNG.
"$map" "$source_dir/examples/grid.txt" "$source_dir/examples/points.txt" "$work/map.svg" \
  --title 'Heights <north> & "south"' --palette balance --contours 1 --names 2>/dev/null
python3 - "$work/map.svg" <<'PY'
import sys
import xml.etree.ElementTree as ElementTree
texts = [e.text for e in ElementTree.parse(sys.argv[1]).iter() if e.tag.endswith("}text")]
assert 'Heights <north> & "south"' in texts, texts
assert "P1" in texts, texts
PY
"$map" "$source_dir/examples/grid.txt" "$work/map.pdf" --title 'Geoid' --region 45 46 13 15 \
  2>/dev/null
[[ $(head -c 5 "$work/map.pdf") == %PDF- ]]
# Qt writes the title as UTF-16BE, after its byte-order mark.
python3 -c 'import sys; assert "Geoid".encode("utf-16-be") in open(sys.argv[1], "rb").read()' \
  "$work/map.pdf"
status=0
"$map" grid.txt out.png --region 45 40 13 15 2>"$work/err.txt" || status=$?
[[ $status -eq 2 ]]
grep -q '^error: --region S N W E: the south must lie below the north$' "$work/err.txt"

status=0
"$map" "$work/map.png" 2>/dev/null || status=$?
[[ $status -eq 2 ]]
status=0
"$map" grid.txt out.png --size 10x10 2>/dev/null || status=$?
[[ $status -eq 2 ]]
status=0
"$map" grid.txt out.png --colours some 2>/dev/null || status=$?
[[ $status -eq 2 ]]
status=0
"$map" grid.txt out.png --method cubic 2>"$work/err.txt" || status=$?
[[ $status -eq 2 ]]
grep -q '^error: --method needs bilinear or bicubic$' "$work/err.txt"
status=0
# One error line, and no word from the toolkit without a desktop session.
env -u XDG_RUNTIME_DIR "$map" "$work/none.txt" "$work/out.png" 2>"$work/err.txt" || status=$?
[[ $status -eq 1 ]]
grep -q "^error: grid file $work/none.txt: File not found" "$work/err.txt"
[[ $(wc -l <"$work/err.txt") -eq 1 ]]
[[ ! -e $work/out.png ]]

# A picture is a result: never written over an input, never half-written,
# and a name without an extension gets ".png".
cp "$source_dir/examples/grid.txt" "$work/grid.txt"
cp "$source_dir/examples/points.txt" "$work/points.txt"
ln -s points.txt "$work/points-link.png"
ln -s grid.txt "$work/grid-link.png"
for output in points-link.png grid-link.png; do
  status=0
  "$map" "$work/grid.txt" "$work/points.txt" "$work/$output" 2>"$work/err.txt" || status=$?
  [[ $status -eq 1 ]]
  grep -q "^error: The picture $work/$output is the .* file" "$work/err.txt"
done
# An input named as the output, or a forgotten output name that would turn
# the point file into a picture: not a picture's name.
for names in "grid.txt points.txt grid.txt" "grid.txt points.txt"; do
  status=0
  (cd "$work" && "$map" $names 2>"$work/err.txt") || status=$?
  [[ $status -eq 2 ]]
  grep -q "does not end in .png" "$work/err.txt"
done
cmp "$work/grid.txt" "$source_dir/examples/grid.txt"
cmp "$work/points.txt" "$source_dir/examples/points.txt"
"$map" "$work/grid.txt" "$work/plain" 2>/dev/null
[[ -s $work/plain.png && ! -e $work/plain ]]
# A folder that cannot be written gives the system's reason.
status=0
"$map" "$work/grid.txt" "$work/missing/map.png" 2>"$work/err.txt" || status=$?
[[ $status -eq 1 ]]
grep -q "^error: picture $work/missing/map.png: Invalid filename (No such file or directory)" \
  "$work/err.txt"
[[ -z $(find "$work" -name '*.part') ]]
echo "quorvel-map: picture, size, errors and statuses as documented"
