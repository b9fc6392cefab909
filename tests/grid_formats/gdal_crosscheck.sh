#!/usr/bin/env bash
# GeoTIFF grids written by GDAL, an independent writer, read as the grids they
# were made from: the EGM96 GTX of proj-data converted to a tiled, compressed
# GeoTIFF gives every result byte of the GTX itself; converted with a scale and
# offset, as 32-bit floats and as 16-bit integers, it gives PROJ's cct values
# on the same files; a small grid with a no-data node, pixel-is-point, gives
# its bounds, values and no-data outcome; a south-up one is refused as such.
# Skipped (exit 77) without gdal-bin; the cct check needs proj-bin too.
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

  # Stored values that mean value = stored x scale + offset: the GTX's floats
  # as they are, scale 2 and offset 10 (tiled, the floating-point predictor),
  # and the heights in centimetres less 10 m as 16-bit integers, scale 0.01
  # and offset 10 (strips, the integer predictor).
  if command -v cct >/dev/null; then
    gdal_translate -q -of GTiff -a_scale 2 -a_offset 10 -co TILED=YES -co COMPRESS=DEFLATE \
      -co PREDICTOR=3 "$gtx" scaled_float32.tif
    gdal_translate -q -of GTiff -ot Int16 -scale -110 90 -12000 8000 -a_scale 0.01 -a_offset 10 \
      -a_nodata none -co COMPRESS=LZW -co PREDICTOR=2 "$gtx" scaled_int16.tif
    awk 'BEGIN { srand(11); for (k = 0; k < 3000; k++)
                 printf "P%d %.6f %.6f 0\n", k, -90 + 180 * rand(), -180 + 360 * rand() }' >points.txt
    awk '{ print $3, $2, 0 }' points.txt >points.cct
    for tif in scaled_float32.tif scaled_int16.tif; do
      "$batch" --stream -q "$tif" points.txt ours.txt
      cct -d 6 +proj=vgridshift +grids="$work/$tif" +multiplier=1 points.cct >cct.txt
      [[ $(wc -l <ours.txt) -eq 3000 && $(wc -l <cct.txt) -eq 3000 ]]
      # Our value has 3 decimals, cct's 6: half a millimetre of rounding on
      # top of the half millimetre they may differ by.
      paste -d ' ' ours.txt cct.txt | awk -v tif="$tif" '
        function abs(x) { return x < 0 ? -x : x }
        abs($2 - $7) > 2e-5 || abs($3 - $6) > 2e-5 { print "points out of step: " $0; apart++ }
        { d = abs($5 - $8); if (d > worst) { worst = d; at = $0 } }
        END { printf "%s: largest difference from cct %.6f m (%s)\n", tif, worst, at
              exit apart > 0 || worst > 0.0005 + 0.0005 }'
    done
  fi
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

# GDAL writes a grid whose rows run north with a ModelTransformation tag.
gdal_translate -q -of GTiff -a_srs EPSG:4326 -a_ullr 10 45 12.5 46.5 small.asc south_up.tif
if "$batch" --info south_up.tif >/dev/null 2>error.txt; then exit 1; fi
grep -q 'the grid is stored south-up' error.txt
echo "GDAL's south-up GeoTIFF: refused as south-up"
