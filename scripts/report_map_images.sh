#!/usr/bin/env bash
# The README's pair of report pictures of one region of EGM96 (Debian's
# proj-data, /usr/share/proj/egm96_15.gtx), central Europe from 40 to 55 N
# and 5 to 25 E: quorvel-map's, with the balance palette and contours every
# metre, as docs/report-map.png; and GMT's of the same region as
# docs/report-map-gmt.png, for comparison: grdimage in the cylindrical
# equidistant projection (-JQ) with the same palette over the same values,
# its contours, coastlines where GMT has its coastline data, and its colour
# bar. GMT draws through PostScript and needs Ghostscript to make a PNG of
# it; without Ghostscript the GMT picture is grdimage's image alone (-A), in
# the same projection, without frame, contours or coast.
# usage: scripts/report_map_images.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
grid=/usr/share/proj/egm96_15.gtx
[[ -r $grid ]] || { echo "no $grid (Debian's proj-data)" >&2; exit 1; }
cmake --build "$build" -j 1 --target quorvel-map >/dev/null
mkdir -p docs

QT_QPA_PLATFORM=offscreen "$build/src/quorvel-map" "$grid" docs/report-map.png \
  --region 40 55 5 25 --palette balance --contours 1 --coast --size 800x600 \
  --title "EGM96, quorvel-map"
echo "wrote docs/report-map.png"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
region=-R5/25/40/55
gmt grdcut "$grid=gd" "$region" -G"$work/cut.nc"
# The colours over the region's own values, as quorvel-map spans them for a
# region (they do not straddle zero, so the span is theirs as they are).
read -r low high < <(gmt grdinfo "$work/cut.nc" -Cn -o4,5)
gmt makecpt -Cbalance -T"$low/$high" -D >"$work/balance.cpt"
if command -v gs >/dev/null; then
  coast=()
  # The coast and the borders where GMT's coastline data is installed.
  if gmt coast "$region" -JQ15/16c -W0.5p -Dl -M >/dev/null 2>&1; then
    coast=(gmt coast -W0.5p -N1/0.25p,grey30 -Dl)
  fi
  (
    cd "$work"
    gmt begin gmt png E100
    gmt grdimage cut.nc "$region" -JQ15/16c -Cbalance.cpt -Baf -BWSne+t"EGM96, GMT grdimage"
    gmt grdcontour cut.nc -C1 -A5+f6p -W0.25p
    if ((${#coast[@]})); then "${coast[@]}"; fi
    gmt colorbar -Cbalance.cpt -DJRM+o0.6c/0+w8c -Baf+l"geoid height (m)"
    gmt end
  )
  cp "$work/gmt.png" docs/report-map-gmt.png
else
  echo "no Ghostscript: GMT's picture is grdimage's image alone" >&2
  gmt grdimage "$work/cut.nc" "$region" -JQ15/16c -C"$work/balance.cpt" -E100 \
    -Adocs/report-map-gmt.png
fi
echo "wrote docs/report-map-gmt.png"
