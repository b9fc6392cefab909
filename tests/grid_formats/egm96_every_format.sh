#!/usr/bin/env bash
# EGM96 as every format a geoid user is handed gives the GTX's values on every
# road: the points road and the CSV road of quorvel-batch, the Python module
# (where PYTHONPATH finds it) and the window (its keyboard entry and "Output
# to file"). The PGM, written by quorvel-grid, within half its scale step;
# NGS .bin in both byte orders, one with longitudes from 0 to 360; netCDF,
# GMT's .grd, ESRI ASCII and both Surfer grids by GDAL and GMT; and regions
# cut by quorvel-grid, which open in the window like any grid. The Python
# module is the one QUORVEL_PYTHON (or python3) imports. Skipped (77)
# without proj-data and gdal-bin; GMT's .grd only where gmt is installed.
# usage: egm96_every_format.sh QUORVEL_GRID QUORVEL_BATCH [WINDOW_TESTS]
set -euo pipefail
grid_command=$1
batch=$2
window_tests=${3:-}
gtx=/usr/share/proj/egm96_15.gtx
command -v gdal_translate >/dev/null && [[ -r $gtx ]] || { echo "needs proj-data and gdal-bin"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The files, each with the largest difference it may have from the GTX.
"$grid_command" convert "$gtx" egm96.gtx >/dev/null
"$grid_command" convert "$gtx" egm96.pgm >/dev/null
scale=$(sed -n 's/^# Scale //p' egm96.pgm)
python3 - "$gtx" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
south, west, dlat, dlon, rows, columns = struct.unpack(">4d2i", data[:40])
values = struct.unpack(">%df" % (rows * columns), data[40:])
# NGS marks no data as -999 and below; EGM96 has none.
for name, order, first in (("egm96_le.bin", "<", west), ("egm96_be.bin", ">", west + 360)):
    with open(name, "wb") as out:
        out.write(struct.pack(order + "4d3i", south, first, dlat, dlon, rows, columns, 1))
        out.write(struct.pack(order + "%df" % len(values), *values))
PY
to="gdal_translate -q $gtx -of"
$to netCDF egm96.nc
$to AAIGrid -co SIGNIFICANT_DIGITS=9 egm96.asc
$to GSAG egm96_surfer_text.grd
$to GS7BG egm96_surfer.grd
files="egm96.pgm egm96_le.bin egm96_be.bin egm96.nc egm96.asc egm96_surfer_text.grd egm96_surfer.grd"
if command -v gmt >/dev/null; then
  gmt grdconvert egm96.nc -Gegm96_gmt.grd
  files+=" egm96_gmt.grd"
fi
# Regions of the model for the window: the Alps as ISG and the text format,
# and the Pacific across the 180th meridian as GeoTIFF.
"$grid_command" convert "$gtx" alps.isg --region 43 49 5 17 >/dev/null
"$grid_command" convert "$gtx" alps.txt --region 43 49 5 17 >/dev/null
"$grid_command" convert "$gtx" pacific.tif --region -30 30 150 -120 >/dev/null
# How far each file's values may be from the GTX's: the PGM's samples by
# half their scale step. A region's nodes are the globe's, but the window and
# the points road place a point from the bounds in 32-bit floats, so that its
# values may round to another last decimal there; 1e-9 lets them.
allowed() {
  case $1 in
    *.pgm) echo "$scale" ;;
    egm96*) echo 0 ;;
    *) echo 1e-9 ;;
  esac
}

# Points all over the globe, and in the regions, as the points road and the
# CSV road take them.
python3 - <<'PY'
import random
random.seed(41)
points = [(random.uniform(-90, 90), random.uniform(-180, 180)) for _ in range(3000)]
points += [(random.uniform(43, 49), random.uniform(5, 17)) for _ in range(300)]
points += [(random.uniform(-30, 30), random.choice([random.uniform(150, 180),
                                                    random.uniform(-180, -120)]))
           for _ in range(300)]
with open("points.txt", "w") as table, open("points.csv", "w") as csv:
    csv.write("Name;Lat;Lon;h\n")
    for k, (lat, lon) in enumerate(points):
        table.write("P%d %.6f %.6f 100\r\n" % (k, lat, lon))
        csv.write("P%d;%.6f;%.6f;100\n" % (k, lat, lon))
PY

road() { # road FILE OUT: both roads of quorvel-batch on one grid file
  "$batch" --stream -q "$1" points.txt "$2.points"
  "$batch" --in csv --decimals 6 --quiet "$1" points.csv "$2.csv"
}
road egm96.gtx gtx
# The same lines, the values apart by what the file allows and the rounding
# of the values written: 3 decimals on the points road, 6 on the CSV road.
same_values() { # same_values OURS THEIRS ALLOWED FIELD SEPARATOR DECIMALS
  python3 - "$@" <<'PY'
import sys
ours, theirs, allowed, field, separator, decimals = sys.argv[1:7]
split = (lambda line: line.split()) if separator == "blank" else (lambda line: line.split(";"))
a = [split(line.rstrip("\r\n")) for line in open(ours, newline="")]
b = [split(line.rstrip("\r\n")) for line in open(theirs, newline="")]
field, allowed = int(field), float(allowed) / 2 + 10.0 ** -int(decimals)
assert len(a) == len(b), "%s: %d lines, the GTX gives %d" % (ours, len(a), len(b))
worst = 0.0
for x, y in zip(a, b):
    assert x[:field] == y[:field], "%s: %s where the GTX gives %s" % (ours, x, y)
    if x != y:  # the header and empty values are the same text
        worst = max(worst, abs(float(x[field]) - float(y[field])))
assert worst <= allowed, "%s: %.6f m from the GTX" % (ours, worst)
PY
}
for file in $files; do
  road "$file" ours
  if [[ $(allowed "$file") == 0 ]]; then
    cmp ours.points gtx.points
    cmp ours.csv gtx.csv
  else
    same_values ours.points gtx.points "$(allowed "$file")" 4 blank 3
    same_values ours.csv gtx.csv "$(allowed "$file")" 4 semicolon 6
  fi
  echo "$file: quorvel-batch's points and CSV roads give the GTX's values"
done

python=${QUORVEL_PYTHON:-python3}
if "$python" -c "import numpy, quorvel" 2>/dev/null; then
  "$python" - "$scale" $files alps.isg alps.txt pacific.tif <<'PY'
import random, sys
import numpy as np
import quorvel
scale, files = float(sys.argv[1]), sys.argv[2:]
random.seed(43)
lat = np.array([random.uniform(-90, 90) for _ in range(100000)])
lon = np.array([random.uniform(-180, 180) for _ in range(100000)])
gtx = quorvel.Grid("egm96.gtx")
for name in files:
    # Bicubic on a region's file differs from the globe's near its edges.
    for method in quorvel.methods if name.startswith("egm96") else ("bilinear",):
        theirs = gtx.interpolate(lat, lon, method=method)
        ours = quorvel.Grid(name).interpolate(lat, lon, method=method)
        inside = ~np.isnan(ours)
        assert inside.sum() >= (100000 if name.startswith("egm96") else 100), name
        # Keys' weights add up to 1.25 in size along each axis at most.
        spread = 1.25 ** 2 if method == "bicubic" else 1
        allowed = spread * scale / 2 + 1e-5 if name.endswith(".pgm") else 0
        worst = np.max(np.abs(ours[inside] - theirs[inside]))
        assert worst <= allowed, "%s, %s: %g m from the GTX" % (name, method, worst)
print("Python: every file gives the GTX's values, bilinear and bicubic (regions bilinear)")
PY
else
  echo "no Python module on PYTHONPATH: the Python road is not checked"
fi

if [[ -n $window_tests ]]; then
  QUORVEL_GRID_FILES="$work/egm96.gtx $(for f in $files alps.isg alps.txt pacific.tif; do
      printf '%s:%s ' "$work/$f" "$(allowed "$f")"; done)" \
    QUORVEL_POINT_FILE="$work/points.txt" QT_QPA_PLATFORM=offscreen \
    "$window_tests" --gtest_filter=QtMainWindowTest.EveryFormatOfAGridGivesTheSameValues
fi
