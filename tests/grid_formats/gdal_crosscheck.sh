#!/usr/bin/env bash
# GeoTIFF grids written by GDAL, an independent writer, read as the grids they
# were made from: the EGM96 GTX of proj-data converted to a tiled, compressed
# GeoTIFF gives every result byte of the GTX itself, and a small grid with a
# no-data node, pixel-is-point, gives its bounds, values and no-data outcome.
# Skipped (exit 77) without gdal-bin.
# usage: gdal_crosscheck.sh QUORVEL_BATCH
set -euo pipefail
batch=$1
command -v gdal_translate >/dev/null || exit 77
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

gtx=/usr/share/proj/egm96_15.gtx
if [[ -r $gtx ]]; then
  gdal_translate -q -of GTiff -co TILED=YES -co COMPRESS=DEFLATE "$gtx" egm96.tif
  awk 'BEGIN { srand(7); for (k = 0; k < 5000; k++)
               printf "P%d %.6f %.6f 0\r\n", k, -90 + 180 * rand(), -180 + 360 * rand() }' >points.txt
  "$batch" --stream -q "$gtx" points.txt from_gtx.txt
  "$batch" --stream -q egm96.tif points.txt from_tif.txt
  cmp from_gtx.txt from_tif.txt
  [[ $(wc -l <from_tif.txt) -eq 5000 ]]
  echo "EGM96: GTX and GDAL's GeoTIFF give the same 5000 result lines"
fi

# Nodes at 10..12 E, 45..46 N, a half degree apart; -1 is no data.
cat >small.asc <<'ASC'
ncols 5
nrows 3
xllcenter 10
yllcenter 45
cellsize 0.5
NODATA_value -1
1 2 3 4 5
6 7 8 -1 10
11 12 13 14 15
ASC
gdal_translate -q -of GTiff -ot Float32 -a_srs EPSG:4326 -mo AREA_OR_POINT=Point -co COMPRESS=LZW \
  small.asc small.tif
"$batch" --info small.tif >info.txt
grep -q '^format      GeoTIFF$' info.txt
grep -q '^south  *45.000000$' info.txt
grep -q '^west  *10.000000$' info.txt
grep -q '^east  *12.000000$' info.txt
grep -q '^no data  *1$' info.txt
grep -q '^minimum  *1.0000$' info.txt
grep -q '^maximum  *15.0000$' info.txt
# The asc's first row is the northern one.
# B touches the no-data node; C lies between 6, 7, 11 and 12.
printf 'A 46 10 0\r\nB 45.75 11.25 0\r\nC 45.25 10.25 0\r\n' >points.txt
"$batch" --stream small.tif points.txt result.txt 2>summary.txt
[[ $(cat result.txt) == $(printf '           A   46.00000   10.00000     0.000     1.000\r\n           C   45.25000   10.25000     0.000     9.000\r') ]]
grep -q '3 points read, 2 written, 0 outside, 1 with no data' summary.txt
echo "GDAL's small GeoTIFF: bounds, values and no-data as written"
