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

# The coastlines: --no-coast draws today's picture byte for byte; --coast
# draws dark lines where the coast crosses the column of Gibraltar (5.6 W,
# at 35.9 and 36.0 N), found from where the shading of a grid from 175 W to
# 175 E and 80 S to 80 N starts and ends.
if [[ -e $(dirname "$map")/coastlines.bin ]]; then
  python3 -c "
print('-80 80 -175 175 5 5')
for r in range(33): print(' '.join('%.1f' % (r + c * 0.1) for c in range(71)))" >"$work/global.txt"
  "$map" "$work/global.txt" "$work/plain.png" 2>/dev/null
  "$map" "$work/global.txt" "$work/no-coast.png" --no-coast 2>/dev/null
  cmp "$work/plain.png" "$work/no-coast.png"
  "$map" "$work/global.txt" "$work/coast.png" --coast 2>/dev/null
  python3 - "$work/plain.png" "$work/coast.png" <<'PY'
import struct, sys, zlib

def pixels(path):
    data = open(path, "rb").read()
    at, chunks = 8, b""
    while at < len(data):
        size, kind = struct.unpack(">I4s", data[at:at + 8])
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", data[at + 8:at + 18])
        if kind == b"IDAT":
            chunks += data[at + 8:at + 8 + size]
        at += 12 + size
    step = {2: 3, 6: 4}[colour]
    assert depth == 8
    raw, rows, stride = zlib.decompress(chunks), [], width * step
    previous = bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - step] if i >= step else 0
            b, c = previous[i], previous[i - step] if i >= step else 0
            p = a + b - c
            near = a if abs(p - a) <= abs(p - b) and abs(p - a) <= abs(p - c) else b if abs(p - b) <= abs(p - c) else c
            line[i] = (line[i] + [0, a, b, (a + b) // 2, near][kind]) & 255
        rows.append([tuple(line[x * step:x * step + 3]) for x in range(width)])
        previous = line
    return rows

plain, coast = pixels(sys.argv[1]), pixels(sys.argv[2])
# The shading is in colour; the frame, the graticule and the text are grey.
def coloured(p):
    return max(p) - min(p) > 30
middle = plain[len(plain) // 2]
shaded = [x for x, p in enumerate(middle) if coloured(p) and x < len(middle) - 100]
column = [plain[y][shaded[len(shaded) // 2]] for y in range(len(plain))]
rows = [y for y, p in enumerate(column) if coloured(p)]
left, right, top, bottom = shaded[0], shaded[-1] + 1, rows[0], rows[-1] + 1
x = round(left + (175 - 5.6) / 350 * (right - left))
y = round(top + (80 - 36) / 160 * (bottom - top))
dark = [(y + dy) for dy in range(-4, 5) if max(coast[y + dy][x]) < 90]
assert dark, "no dark pixel at Gibraltar (%d, %d)" % (x, y)
assert all(max(plain[y + dy][x]) >= 90 for dy in range(-4, 5)), "the plain map is dark there"
PY
fi
# An overlay that cannot be read is named; a GeoJSON one is drawn.
status=0
"$map" "$work/grid.txt" "$work/o.png" --overlay "$work/none.json" 2>"$work/err.txt" || status=$?
[[ $status -eq 1 ]]
grep -q "^error: overlay $work/none.json: " "$work/err.txt"
printf '{"type":"LineString","coordinates":[[13,45],[16,47]]}' >"$work/line.json"
"$map" "$work/grid.txt" "$work/line.png" --overlay "$work/line.json" --overlay "$work/line.json" \
  2>/dev/null
if cmp -s "$work/line.png" "$work/plain.png"; then exit 1; fi
# The same lines as a Shapefile and a GeoPackage, read through GDAL, give
# the same picture; lines in a projection's metres are refused in words.
if command -v ogr2ogr >/dev/null; then
  "$map" "$work/grid.txt" "$work/once.png" --overlay "$work/line.json" 2>/dev/null
  ogr2ogr -f "ESRI Shapefile" "$work/line.shp" "$work/line.json"
  ogr2ogr -f GPKG "$work/line.gpkg" "$work/line.json"
  for vectors in line.shp line.gpkg; do
    "$map" "$work/grid.txt" "$work/$vectors.png" --overlay "$work/$vectors" 2>/dev/null
    cmp "$work/$vectors.png" "$work/once.png"
  done
  ogr2ogr -f GPKG -t_srs EPSG:3857 "$work/metres.gpkg" "$work/line.json"
  status=0
  "$map" "$work/grid.txt" "$work/o.png" --overlay "$work/metres.gpkg" 2>"$work/err.txt" ||
    status=$?
  [[ $status -eq 1 ]]
  grep -q "^error: overlay $work/metres.gpkg: its lines are in projected coordinates" "$work/err.txt"
fi
echo "quorvel-map: picture, size, errors and statuses as documented"
