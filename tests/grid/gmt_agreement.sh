#!/usr/bin/env bash
# Bicubic lookups against GMT grdtrack -nc (Keys' cubic convolution, GMT's
# edge conditions) on Debian proj-data's EGM96 15' geoid, converted to
# netCDF for GMT with gdal_translate: 10000 random points over the whole
# globe (the seam and the poles included), and 10000 on a cut of it, 30-60 N
# and 0-40 E, a fifth of them within one cell of its edges. Both tools read
# the same nodes: GMT takes the netCDF's longitudes -180..179.75 as a grid
# that goes the full circle, as the lookups take the GTX. The points are
# whole multiples of 1/1024 degree, the same number to both tools (a 32-bit
# float exactly). Every value must lie within 0.00001 m of GMT's, except in
# the cells next to a pole: there GMT 6.4 takes the rows beyond the pole from
# two columns east of the half turn (its padding's width added to the
# column), while the lookups take them half a turn round; there the two must
# lie within 0.001 m, and the largest difference is told.
# Skipped (exit 77) without gmt, gdal-bin or proj-data.
# usage: gmt_agreement.sh QUORVEL_LOOKUP_VALUES
set -euo pipefail
lookup=$1
gtx=/usr/share/proj/egm96_15.gtx
command -v gmt >/dev/null && command -v gdal_translate >/dev/null && [[ -r $gtx ]] || exit 77
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# points SEED COUNT SOUTH NORTH WEST EAST EDGE_SHARE: "lon lat" lines, the
# given share of them within a quarter degree of an edge.
points() {
  awk -v seed="$1" -v n="$2" -v s="$3" -v N="$4" -v w="$5" -v e="$6" -v edge="$7" '
    function at(lo, hi) { return int((lo + (hi - lo) * rand()) * 1024) / 1024 }
    BEGIN {
      srand(seed)
      for (k = 0; k < n; k++) {
        lat = at(s, N); lon = at(w, e)
        if (rand() < edge) {
          side = int(4 * rand())
          if (side == 0) lat = at(s, s + 0.25)
          if (side == 1) lat = at(N - 0.25, N)
          if (side == 2) lon = at(w, w + 0.25)
          if (side == 3) lon = at(e - 0.25, e)
        }
        printf "%.10f %.10f\n", lon, lat
      }
    }'
}

# compare NAME GRID_FOR_GMT GRID POINTS: the largest differences, or a failure.
compare() {
  gmt grdtrack "$4" -G"$2" -nc --FORMAT_FLOAT_OUT=%.9f | awk '{ print $3 }' >gmt.txt
  "$lookup" "$3" bicubic <"$4" >quorvel.txt
  [[ $(wc -l <gmt.txt) -eq $(wc -l <"$4") ]]
  paste "$4" gmt.txt quorvel.txt | awk -v name="$1" '
    { d = $3 - $4; if (d < 0) d = -d
      polar = $2 > 89.75 || $2 < -89.75
      if ($3 == "NaN" || $4 == "NaN" || d > (polar ? 0.001 : 0.00001)) {
        print name ": differs at", $0; bad++
      }
      if (polar) { n_polar++; if (d > worst_polar) worst_polar = d } else if (d > worst) worst = d }
    END { printf "%s: %d points, largest difference from GMT %.7f m\n", name, NR - n_polar, worst
          if (n_polar) printf "%s: %d points next to a pole, largest difference %.7f m\n",
                              name, n_polar, worst_polar
          exit bad > 0 }'
}

gdal_translate -q -of netCDF "$gtx" egm96.nc
points 24 10000 -90 90 -180 180 0.1 >global.txt
compare "EGM96 global" egm96.nc "$gtx" global.txt

# The cut: nodes 0..40 E and 30..60 N, whose cells' outer edges lie an
# eighth of a degree beyond them.
gdal_translate -q -of GTX -projwin -0.125 60.125 40.125 29.875 "$gtx" cut.gtx
gdal_translate -q -of netCDF cut.gtx cut.nc
points 25 10000 30 60 0 40 0.2 >cut.txt
compare "EGM96 30-60N 0-40E" cut.nc cut.gtx cut.txt
