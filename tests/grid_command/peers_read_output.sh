#!/usr/bin/env bash
# Grids written by quorvel-grid as the field's own tools read them: PROJ's
# cct through vgridshift gives the same heights on the GTX and the GeoTIFF
# written from EGM96 as on EGM96 itself at 10000 random points (and so
# agrees with quorvel-batch as it does there), and gdalinfo reads the
# GeoTIFF's geotransform, no-data value and CRS; GeographicLib's GeoidEval
# (where geographiclib-tools is installed) reads the PGM written from EGM96
# as quorvel-batch does, and both stay within half its scale step of EGM96.
# Skipped (77) without proj-bin, gdal-bin and proj-data.
# usage: peers_read_output.sh QUORVEL_GRID QUORVEL_BATCH
set -euo pipefail
grid_command=$1
batch=$2
grid=/usr/share/proj/egm96_15.gtx
command -v cct >/dev/null && command -v gdalinfo >/dev/null && [[ -r $grid ]] ||
  { echo "needs proj-bin, gdal-bin and proj-data"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$grid_command" convert "$grid" "$work/egm96.gtx" >/dev/null
"$grid_command" convert "$grid" "$work/egm96.tif" >/dev/null
python3 - "$work/points.xyz" <<'PY'
import random, sys
random.seed(29)
with open(sys.argv[1], "w") as out:
    for _ in range(10000):
        out.write("%.7f %.7f %.4f\n" % (random.uniform(-180, 180), random.uniform(-90, 90),
                                        random.uniform(-100, 4000)))
PY
"$batch" --in xyz --to-orthometric --decimals 6 --quiet "$grid" "$work/points.xyz" "$work/ours.xyz"
cct -d 6 +proj=vgridshift +grids="$grid" "$work/points.xyz" > "$work/cct_original.xyz"
for written in egm96.gtx egm96.tif; do
  cct -d 6 +proj=vgridshift +grids="$work/$written" "$work/points.xyz" > "$work/cct.xyz"
  # cct gives the very same heights on the written grid as on the original.
  cmp -s "$work/cct.xyz" "$work/cct_original.xyz" ||
    { echo "cct on the written $written differs from cct on $grid" >&2; exit 1; }
  # quorvel-batch's N is a 32-bit float (a step of 0.0000038 m at 32 to
  # 64 m), cct's a double: they differ by that step at the most.
  python3 - "$work/ours.xyz" "$work/cct.xyz" "$written" <<'PY'
import sys
ours = [line.split() for line in open(sys.argv[1])]
peer = [line.split() for line in open(sys.argv[2])]
assert len(ours) == len(peer) == 10000, (len(ours), len(peer))
worst = max(abs(float(a[2]) - float(b[2])) for a, b in zip(ours, peer))
print("cct on the written %s: the same H as on the original; from quorvel-batch at most %.6f m"
      % (sys.argv[3], worst))
sys.exit(0 if worst <= 0.000005 else 1)
PY
done

"$grid_command" convert "$grid" "$work/egm96-15.pgm" >/dev/null
scale=$(sed -n 's/^# Scale //p' "$work/egm96-15.pgm")
"$batch" --in xyz --decimals 6 --quiet "$work/egm96-15.pgm" "$work/points.xyz" "$work/ours_pgm.xyz"
if command -v GeoidEval >/dev/null; then
  awk '{ print $2, $1 }' "$work/points.xyz" |
    GeoidEval -l -d "$work" -n egm96-15 > "$work/geoideval.txt"
else
  echo "GeoidEval (geographiclib-tools) is not installed: the PGM is checked against EGM96 only"
  cut -d' ' -f4 "$work/ours_pgm.xyz" > "$work/geoideval.txt"
fi
python3 - "$work/ours_pgm.xyz" "$work/geoideval.txt" "$work/ours.xyz" "$scale" <<'PY'
import sys
ours = [float(line.split()[3]) for line in open(sys.argv[1])]
theirs = [float(line) for line in open(sys.argv[2])]
# N on EGM96 itself.
original = [float(line.split()[3]) for line in open(sys.argv[3])]
scale = float(sys.argv[4])
assert len(ours) == len(theirs) == len(original) == 10000
# GeoidEval prints 4 decimals; quorvel-batch's nodes and N are 32-bit
# floats, each within 0.0000038 m at 64 to 128 m.
peer = max(abs(a - b) for a, b in zip(ours, theirs))
kept = max(abs(a - b) for a, b in zip(ours, original))
print("the written PGM (scale %s m): GeoidEval within %.6f m of quorvel-batch, "
      "EGM96 within %.6f m" % (sys.argv[4], peer, kept))
sys.exit(0 if peer <= 0.00005 + 8e-6 and kept <= scale / 2 + 1e-5 else 1)
PY

# A grid with a node without data, cut from a global one across the seam
# (with the node beyond each edge of the region that bicubic reads):
# gdalinfo's geotransform is pixel-is-area, half a step west and north of
# the first node.
python3 - "$work/nodata.gtx" <<'PY'
import struct, sys
rows, columns = 37, 72
values = [float(r * 100 + c) for r in range(rows) for c in range(columns)]
values[20 * columns + 71] = -88.8888
with open(sys.argv[1], "wb") as out:
    out.write(struct.pack(">4d2i", -90.0, -180.0, 5.0, 5.0, rows, columns))
    out.write(struct.pack(">%df" % len(values), *values))
PY
"$grid_command" convert "$work/nodata.gtx" "$work/cut.tif" --region 10 20 170 -170 >/dev/null
gdalinfo -json "$work/cut.tif" > "$work/info.json"
python3 - "$work/info.json" <<'PY'
import json, math, sys
info = json.load(open(sys.argv[1]))
def check(what, ok):
    if not ok:
        print("gdalinfo: wrong " + what, file=sys.stderr)
        sys.exit(1)
check("size %s" % info["size"], info["size"] == [7, 5])
check("geotransform %s" % info["geoTransform"], info["geoTransform"] == [162.5, 5, 0, 27.5, 0, -5])
band = info["bands"][0]
check("type %s" % band["type"], band["type"] == "Float32")
check("no-data value %s" % band.get("noDataValue"), math.isnan(float(band.get("noDataValue", 0))))
check("CRS", info["coordinateSystem"]["wkt"].rstrip().endswith('ID["EPSG",4326]]'))
check("raster type", info["metadata"][""]["AREA_OR_POINT"] == "Point")
print("gdalinfo reads the cut GeoTIFF: 7 x 5 nodes from 165 E, no data NaN, EPSG:4326, pixel-is-point")
PY
gdallocationinfo -valonly -geoloc "$work/cut.tif" 175 10 | grep -qx nan ||
  { echo "gdallocationinfo: the node without data is not NaN" >&2; exit 1; }
