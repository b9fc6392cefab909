#!/usr/bin/env bash
# Quorvel against the tools people use for the same lookups, in one run with
# interleaved rounds (each round runs every tool once, in turn), printing the
# median wall time, the peak memory and the ratios.
#
#   1. The EGM96 15' geoid of Debian's proj-data, converted to the text grid
#      (bench/gtx_to_grid.py) and to netCDF for GMT (not timed), and 1 and 10
#      million random points: quorvel-batch --stream on the text grid and on
#      the GTX file itself, PROJ cct with
#      vgridshift, GMT grdtrack -nl, and the parse floor (a bare from_chars
#      loop over the point text); then the same with bicubic lookups
#      (--method bicubic) against GMT grdtrack -nc. Every tool's time counts
#      its grid load.
#   1b. (formats) The same 1 million points with heights as an xyz file, a
#      receiver's CSV in decimal degrees and one in D M S: --to-orthometric
#      on each against the points road and against cct on the xyz file; and
#      a 100 MB CSV with one stray quote, which must be refused in under 2 s.
#   2. Grids of EGM2008's 2.5' shape (4321 x 8640 nodes, a smooth field made
#      by bench/make_gtx.cpp, as GTX, as ISG text, as a tiled DEFLATE GeoTIFF
#      with gdal_translate and as netCDF for GMT): each load against its
#      floor (one bare read of the GTX; one thread of libtiff decoding the
#      GeoTIFF's tiles), 1 million points against GMT grdtrack, 100000
#      against cct (which re-reads rows for scattered points), and the peak
#      memory of 10 million points streamed through it; then the 1' shape
#      (10801 x 21600 nodes) as GTX: its load and its peak memory.
#   3. A 3000 x 3000 grid with 100000 points: the table road (quorvel-batch
#      GRID POINTS RESULT) against a numpy/scipy RegularGridInterpolator
#      script, against GMT grdtrack (the grid converted to netCDF, not
#      timed) and against the floor, a from_chars loop over the grid text.
#
# Usage: bench/peers.sh [BUILD_DIR] [ROUNDS] [PARTS]    (installs its peers
# with scripts/setup.sh --bench; the 10 million point files take about 1.3 GB
# and the 1' grid 0.9 GB). PARTS picks some of the parts by name, "egm96
# formats big table" by default.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rounds=${2:-5}
parts=" ${3:-egm96 formats big table} "
python=/usr/bin/python3

bash scripts/setup.sh --bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
gtx=/usr/share/proj/egm96_15.gtx

echo "== inputs (not timed)"
if [[ $parts == *" formats "* ]]; then
  ln -s "$gtx" "$work/egm96_15.gtx"
fi
if [[ $parts == *" egm96 "* ]]; then
  "$python" bench/gtx_to_grid.py "$gtx" "$work/egm96.txt"
  "$python" - "$gtx" "$work/egm96.xyz" <<'PY'
import struct, sys
raw = open(sys.argv[1], "rb").read()
south, west, dlat, dlon, rows, cols = struct.unpack(">4d2i", raw[:40])
values = struct.unpack(">%df" % (rows * cols), raw[40:40 + 4 * rows * cols])
with open(sys.argv[2], "w") as out:
    for r in range(rows):
        for c in range(cols):
            out.write("%.2f %.2f %.9g\n" % (west + c * dlon, south + r * dlat, values[r * cols + c]))
PY
  # GMT keeps a session file (gmt.history) in the folder it runs in.
  (cd "$work" && gmt xyz2grd egm96.xyz -R-180/179.75/-90/90 -I0.25 -Gegm96.nc)
  ln -sf "$gtx" "$work/egm96_15.gtx"
  echo "EGM96 text grid: $(stat -c %s "$work/egm96.txt") bytes"
fi
for millions in 1 10; do
  "$build/bench/quorvel_random_points" $((millions * 1000000)) -89.75 89.75 -179.75 180 \
    "$work/p$millions"
done
if [[ $parts == *" table "* ]]; then
  "$build/bench/quorvel_generate_inputs" "$work/grid3000.txt" 3000 3000 "$work/points100k.txt" 100000
fi
echo "1 million points: $(stat -c %s "$work/p1.points") bytes"

# time_of NAME COMMAND...: one timed run; appends "wall peakKB user system" to
# $work/NAME.
time_of() {
  local name=$1
  shift
  /usr/bin/time -f "%e %M %U %S" -o "$work/time.txt" "$@" >/dev/null 2>"$work/stderr.txt" || {
    echo "$name failed:" >&2
    cat "$work/stderr.txt" >&2
    exit 1
  }
  cat "$work/time.txt" >>"$work/$name"
}

median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
report() {  # report NAME LABEL
  local wall peak
  wall=$(cut -d' ' -f1 <"$work/$1" | median)
  peak=$(cut -d' ' -f2 <"$work/$1" | sort -n | tail -1)
  printf '%-44s %8.3f s %8d MB\n' "$2" "$wall" $((peak / 1024))
  eval "wall_$1=$wall"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.1f", a / b}'; }
# cpu NAME: the median processor time (user and system) of NAME's runs, which
# other work on the machine disturbs less than the wall time.
cpu() { awk '{print $3 + $4}' "$work/$1" | median; }

cd "$work"
for millions in 1 10; do
  [[ $parts == *" egm96 "* ]] || break
  echo "== EGM96 15', $millions million points, $rounds interleaved rounds"
  for ((round = 1; round <= rounds; round++)); do
    time_of "q$millions" "$OLDPWD/$build/src/quorvel-batch" --stream -q egm96.txt "p$millions.points" -
    time_of "qgtx$millions" "$OLDPWD/$build/src/quorvel-batch" --stream -q egm96_15.gtx \
      "p$millions.points" -
    time_of "cct$millions" cct -d 4 +proj=vgridshift +grids=./egm96_15.gtx +multiplier=1 \
      "p$millions.cct"
    time_of "gmt$millions" gmt grdtrack "p$millions.lonlat" -Gegm96.nc -nl
    time_of "floor$millions" "$OLDPWD/$build/bench/quorvel_parse_floor" "p$millions.points"
    time_of "qc$millions" "$OLDPWD/$build/src/quorvel-batch" --stream -q --method bicubic \
      egm96.txt "p$millions.points" -
    time_of "qcgtx$millions" "$OLDPWD/$build/src/quorvel-batch" --stream -q --method bicubic \
      egm96_15.gtx "p$millions.points" -
    time_of "gmtc$millions" gmt grdtrack "p$millions.lonlat" -Gegm96.nc -nc
  done
  report "q$millions" "quorvel-batch --stream"
  report "qgtx$millions" "quorvel-batch --stream on the GTX itself"
  report "cct$millions" "PROJ cct +proj=vgridshift"
  report "gmt$millions" "GMT grdtrack -nl"
  report "floor$millions" "parse floor (from_chars over the points)"
  eval "q=\$wall_q$millions qgtx=\$wall_qgtx$millions cct=\$wall_cct$millions"
  eval "gmt=\$wall_gmt$millions floor=\$wall_floor$millions"
  echo "points a second: $(ratio "$cct" "$q")x cct's, $(ratio "$gmt" "$q")x GMT's;" \
    "time $(ratio "$q" "$floor")x the parse floor"
  echo "on the GTX itself: $(ratio "$cct" "$qgtx")x cct's, $(ratio "$gmt" "$qgtx")x GMT's"
  report "qc$millions" "quorvel-batch --stream --method bicubic"
  report "qcgtx$millions" "  the same on the GTX itself"
  report "gmtc$millions" "GMT grdtrack -nc"
  eval "qc=\$wall_qc$millions qcgtx=\$wall_qcgtx$millions gmtc=\$wall_gmtc$millions"
  echo "bicubic: time $(ratio "$qc" "$q")x bilinear's ($(ratio "$qcgtx" "$qgtx")x on the GTX)," \
    "points a second $(ratio "$gmtc" "$qc")x GMT -nc's ($(ratio "$gmtc" "$qcgtx")x on the GTX)"
  echo "bicubic: processor time $(ratio "$(cpu "qc$millions")" "$(cpu "q$millions")")x" \
    "bilinear's ($(ratio "$(cpu "qcgtx$millions")" "$(cpu "qgtx$millions")")x on the GTX)," \
    "GMT -nc takes $(ratio "$(cpu "gmtc$millions")" "$(cpu "qc$millions")")x as much"
done

if [[ $parts == *" formats "* ]]; then
  echo "== point file layouts on EGM96's GTX, 1 million points, $rounds interleaved rounds"
  # The same points with heights: as lon lat h for cct and --in xyz, as a
  # receiver's CSV in decimal degrees and in D M S with hemispheres (not
  # timed).
  awk '{printf "%s %s %.3f\n", $1, $2, 100 + (NR % 4000) / 1.7}' p1.cct >p1h.xyz
  awk 'BEGIN {print "Name,Latitude,Longitude,Ellipsoidal height (m),Code"}
       {printf "P%07d,%s,%s,%s,\"a, b\"\n", NR, $2, $1, $3}' p1h.xyz >p1.csv
  # 46°30'20.5000"N, quoted for its quote: "46°30'20.5000""N".
  awk 'function dms(v, pos, neg,   t, h) {
         h = v < 0 ? neg : pos; v = v < 0 ? -v : v
         t = int(v * 36000000 + 0.5)  # in ten-thousandths of a second
         return sprintf("\"%d\302\260%02d\047%02d.%04d\"\"%s\"", int(t / 36000000),
                        int(t / 600000) % 60, int(t / 10000) % 60, t % 10000, h)
       }
       BEGIN {print "Name,Latitude,Longitude,Ellipsoidal height (m)"}
       {printf "P%07d,%s,%s,%s\n", NR, dms($2, "N", "S"), dms($1, "E", "W"), $3}' p1h.xyz >p1dms.csv
  # About 100 MB of such rows, with no quotes but one stray quote at the
  # start of the second row's latitude: a quoted field that never closes.
  for copy in 1 2 3; do
    awk -v copy="$copy" '{printf "P%d%07d,%s,%s,%s,code\n", copy, NR, $2, $1, $3}' p1h.xyz
  done | awk 'BEGIN {print "Name,Latitude,Longitude,h,Code"} NR == 1 {sub(/,/, ",\"")} {print}' \
    >stray.csv
  for ((round = 1; round <= rounds; round++)); do
    time_of fpoints "$OLDPWD/$build/src/quorvel-batch" --stream -q egm96_15.gtx p1.points -
    time_of fxyz "$OLDPWD/$build/src/quorvel-batch" --in xyz --to-orthometric -q egm96_15.gtx \
      p1h.xyz -
    time_of fcsv "$OLDPWD/$build/src/quorvel-batch" --in csv --to-orthometric -q egm96_15.gtx \
      p1.csv -
    time_of fdms "$OLDPWD/$build/src/quorvel-batch" --in csv --to-orthometric -q egm96_15.gtx \
      p1dms.csv -
    time_of fcct cct -d 4 +proj=vgridshift +grids=./egm96_15.gtx p1h.xyz
    time_of fstray bash -c '! "$@"' refused "$OLDPWD/$build/src/quorvel-batch" --in csv -q \
      egm96_15.gtx stray.csv -
  done
  report fpoints "quorvel-batch --stream (points)"
  report fxyz "quorvel-batch --in xyz --to-orthometric"
  report fcsv "quorvel-batch --in csv --to-orthometric"
  report fdms "the same, coordinates in D M S"
  report fcct "PROJ cct +proj=vgridshift (h - N)"
  report fstray "a $(($(stat -c %s stray.csv) / 1000000)) MB CSV with a stray quote, refused"
  echo "time against the points road: xyz $(ratio "$wall_fxyz" "$wall_fpoints")x," \
    "csv $(ratio "$wall_fcsv" "$wall_fpoints")x, csv in D M S $(ratio "$wall_fdms" "$wall_fpoints")x;" \
    "xyz is $(ratio "$wall_fcct" "$wall_fxyz")x cct's speed;" \
    "the stray quote refused in $wall_fstray s (target: under 2 s)"
fi

if [[ $parts == *" big "* ]]; then
  echo "== grids of EGM2008's 2.5' shape (4321 x 8640 nodes), $rounds interleaved rounds"
  step=0.041666666666666667
  "$OLDPWD/$build/bench/quorvel_make_gtx" 4321 8640 -90 -180 $step egm08.gtx
  "$OLDPWD/$build/bench/quorvel_make_gtx" 4321 8640 -90 -180 $step egm08.isg
  gdal_translate -q -co TILED=YES -co COMPRESS=DEFLATE -co PREDICTOR=3 egm08.gtx egm08.tif
  gdal_translate -q -of netCDF egm08.gtx egm08.nc
  "$OLDPWD/$build/bench/quorvel_random_points" 100000 -89.75 89.75 -179.75 180 p01
  echo "GTX: $(stat -c %s egm08.gtx) bytes, GeoTIFF: $(stat -c %s egm08.tif) bytes," \
    "ISG: $(stat -c %s egm08.isg) bytes; values: $((4321 * 8640 * 4 / 1048576)) MB"
  for ((round = 1; round <= rounds; round++)); do
    time_of bigread "$OLDPWD/$build/bench/quorvel_read_floor" egm08.gtx
    time_of bigload "$OLDPWD/$build/src/quorvel-batch" --info egm08.gtx
    time_of bigdecode "$OLDPWD/$build/bench/quorvel_decode_floor" egm08.tif
    time_of bigtif "$OLDPWD/$build/src/quorvel-batch" --info egm08.tif
    time_of bigisg "$OLDPWD/$build/src/quorvel-batch" --info egm08.isg
    time_of bigq1 "$OLDPWD/$build/src/quorvel-batch" --stream -q egm08.gtx p1.points -
    time_of biggmt1 gmt grdtrack p1.lonlat -Gegm08.nc -nl
    time_of bigq01 "$OLDPWD/$build/src/quorvel-batch" --stream -q egm08.gtx p01.points -
    time_of bigcct01 cct -d 4 +proj=vgridshift +grids=./egm08.gtx +multiplier=1 p01.cct
  done
  time_of bigq10 "$OLDPWD/$build/src/quorvel-batch" --stream -q egm08.gtx p10.points -
  time_of bigq10tif "$OLDPWD/$build/src/quorvel-batch" --stream -q egm08.tif p10.points -
  report bigread "read floor (one read of the GTX)"
  report bigload "quorvel-batch --info on the GTX"
  report bigdecode "decode floor (one libtiff thread, tiles)"
  report bigtif "quorvel-batch --info on the GeoTIFF"
  report bigisg "quorvel-batch --info on the ISG"
  report bigq1 "quorvel-batch --stream, 1 million points"
  report biggmt1 "GMT grdtrack -nl, 1 million points"
  report bigq01 "quorvel-batch --stream, 100000 points"
  report bigcct01 "PROJ cct +proj=vgridshift, 100000 points"
  report bigq10 "quorvel-batch --stream, 10 million (GTX)"
  report bigq10tif "quorvel-batch --stream, 10 million (GeoTIFF)"
  echo "GTX load: $(ratio "$wall_bigload" "$wall_bigread")x the read floor;" \
    "GeoTIFF load: $(ratio "$wall_bigtif" "$wall_bigdecode")x the decode floor;" \
    "1 million points: $(ratio "$wall_biggmt1" "$wall_bigq1")x GMT's speed;" \
    "100000 points: $(ratio "$wall_bigcct01" "$wall_bigq01")x cct's speed"

  echo "== a grid of EGM2008's 1' shape (10801 x 21600 nodes), $rounds interleaved rounds"
  rm -f egm08.isg egm08.nc
  "$OLDPWD/$build/bench/quorvel_make_gtx" 10801 21600 -90 -180 0.016666666666666667 egm08_1.gtx
  echo "GTX: $(stat -c %s egm08_1.gtx) bytes; values: $((10801 * 21600 * 4 / 1048576)) MB"
  for ((round = 1; round <= rounds; round++)); do
    time_of bigread1 "$OLDPWD/$build/bench/quorvel_read_floor" egm08_1.gtx
    time_of bigload1 "$OLDPWD/$build/src/quorvel-batch" --info egm08_1.gtx
  done
  report bigread1 "read floor (one read of the GTX)"
  report bigload1 "quorvel-batch --info on the GTX"
  echo "1' GTX load: $(ratio "$wall_bigload1" "$wall_bigread1")x the read floor"
  rm -f egm08_1.gtx
fi

[[ $parts == *" table "* ]] || exit 0
echo "== 3000 x 3000 grid, 100000 points, table road, $rounds interleaved rounds"
# The same grid as GTX and then netCDF for GMT, and the points as lon lat (not
# timed).
"$python" - grid3000.txt grid3000.gtx <<'PY'
import struct, sys
import numpy as np
text = open(sys.argv[1]).read().split(None, 6)
south, north, west, east, dlat, dlon = map(float, text[:6])
values = np.array(text[6].split(), dtype=np.float32)
rows, cols = round((north - south) / dlat) + 1, round((east - west) / dlon) + 1
grid = values[: rows * cols].reshape(rows, cols)[::-1]  # rows from the south
with open(sys.argv[2], "wb") as out:
    out.write(struct.pack(">4d2i", south, west, dlat, dlon, rows, cols))
    out.write(grid.astype(">f4").tobytes())
PY
gdal_translate -q -of netCDF grid3000.gtx grid3000.nc
awk '{print $3, $2}' points100k.txt >points100k.lonlat
for ((round = 1; round <= rounds; round++)); do
  time_of table "$OLDPWD/$build/src/quorvel-batch" grid3000.txt points100k.txt result.txt
  time_of numpy "$python" "$OLDPWD/bench/numpy_lookup.py" grid3000.txt points100k.txt numpy.txt
  time_of gmttable gmt grdtrack points100k.lonlat -Ggrid3000.nc -nl
  time_of gridfloor "$OLDPWD/$build/bench/quorvel_parse_floor" grid3000.txt
done
report table "quorvel-batch (table road)"
report numpy "numpy/scipy RegularGridInterpolator"
report gmttable "GMT grdtrack -nl (grid as netCDF)"
report gridfloor "parse floor (from_chars over the grid)"
echo "table road: $(ratio "$wall_table" "$wall_gridfloor")x the grid parse floor," \
  "$(ratio "$wall_table" "$wall_numpy")x the numpy script's time," \
  "$(ratio "$wall_table" "$wall_gmttable")x GMT's time"
