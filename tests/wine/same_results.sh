#!/usr/bin/env bash
# quorvel-batch.exe under Wine against the Linux build: the same result bytes
# and the same exit status for the examples, every grid file of the fuzz
# corpus with the example points (and the GeoTIFF ones' --info), every point
# file of the fuzz corpus with the example grid, the stream road, CSV and xyz
# files as Windows tools and spreadsheets write them, a 3000 x
# 3000 grid with 100000 points (both roads), bicubic lookups on the examples
# and the large grid, and GeoTIFF grids written by GDAL (tiled DEFLATE floats
# and scaled integers in LZW strips with no-data over the same area, and
# EGM96): their --info, and their results on both roads.
# usage: same_results.sh LINUX_BATCH WINDOWS_BATCH_EXE GENERATE_INPUTS MAKE_GTX SOURCE_DIR
set -euo pipefail
linux=$1
windows=$2
generate=$3
make_gtx=$4
source_dir=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export WINEDEBUG=-all

compared=0
# compare NAME ARGS...: runs both builds in their own folders on the same
# inputs; the results and statuses must agree (and what they print, with
# COMPARE_PRINTED=1: the same lines, ended by CR LF on Windows; with
# MUST_READ=1, both must also have succeeded).
compare() {
  local name=$1
  shift
  local status_l=0 status_w=0
  mkdir -p l w
  (cd l && "$linux" "$@" >out.txt 2>/dev/null) || status_l=$?
  (cd w && wine "$windows" "$@" >out.txt 2>/dev/null) || status_w=$?
  if [[ $status_l != "$status_w" ]]; then
    echo "$name: exit status $status_l on Linux, $status_w under Wine" >&2
    exit 1
  fi
  if [[ ${MUST_READ:-0} == 1 && $status_l != 0 ]]; then
    echo "$name: exit status $status_l on both" >&2
    exit 1
  fi
  local files=(result.txt)
  if [[ ${COMPARE_PRINTED:-0} == 1 ]]; then
    sed 's/$/\r/' l/out.txt >l/printed.txt
    mv w/out.txt w/printed.txt
    files+=(printed.txt)
  fi
  for file in "${files[@]}"; do
    if [[ -e l/$file || -e w/$file ]] && ! cmp -s "l/$file" "w/$file"; then
      echo "$name: $file differs" >&2
      exit 1
    fi
  done
  rm -rf l w
  compared=$((compared + 1))
}

examples=$source_dir/examples
compare examples "$examples/grid.txt" "$examples/points.txt" result.txt
compare stream --stream -q "$examples/grid.txt" "$examples/points.txt" result.txt
compare "examples, bicubic" --method bicubic "$examples/grid.txt" "$examples/points.txt" result.txt
for grid in "$source_dir"/tests/fuzz/corpus/{select_grid,gtx_grid,isg_grid,geotiff_grid,ngs_bin_grid,pgm_grid}/*; do
  # A raster only GDAL reads: the Linux build reads it, the Windows build
  # refuses it by name.
  if "$linux" --info "$grid" 2>/dev/null | grep -q '^format      GDAL'; then continue; fi
  compare "grid $(basename "$grid")" "$grid" "$examples/points.txt" result.txt
done
for grid in "$source_dir"/tests/fuzz/corpus/geotiff_grid/*; do
  COMPARE_PRINTED=1 compare "--info $(basename "$grid")" --info "$grid"
done
for points in "$source_dir"/tests/fuzz/corpus/point_batch/*; do
  compare "points $(basename "$points")" "$examples/grid.txt" "$points" result.txt
  compare "stream $(basename "$points")" --stream -q "$examples/grid.txt" "$points" result.txt
done

# CSV and xyz files as spreadsheets, receivers and Windows tools write them,
# each with the options it goes with: the same result bytes and statuses.
mkdir -p tables
cd tables
printf 'Name;lat;lon;h\r\nA;46.25;14.5;300;\r\nB;45.5;15;12.5;\r\n' >trailing.csv
printf 'Name;lat;lon;h\r\nA;46.25;14.5;300;\r\nB;45.5;15;12.5\r\n' >ragged.csv
printf '"Name";"Lat";"Lon"\r\n"A";"46.25";"14.5"\r\n' >quoted.csv
printf 'A,46.25,14.5\nB,45.5,15\n' >headerless.csv
printf 'lat,lon\r\n46\xb015\x9230\x94\xa0N,14\xb030\x92E\r\n' >ansi.csv
printf 'lat,lon,h\n46.25,14.5,\n,,\n45.5,15,1\n\x1a' >skipped.csv
printf 'lat,lon\n91,14.5\n' >beyond.csv
printf 'lat,lon\n46d15s,14.5\n' >south_or_seconds.csv
printf '# lon lat h t\n14.5 46.25 300 2020.5 # first\n\n15 45.5\n' >cct.xyz
printf '\xff\xfe\0\0' >wide.csv
cd ..
# Those that must be read, then those that must be refused.
for table in "trailing.csv --to-orthometric" "quoted.csv" "headerless.csv --no-header --lat 2 --lon 3" \
  "ansi.csv" "skipped.csv --to-orthometric" "trailing.csv --to-orthometric --out xyz" \
  "ragged.csv --allow-ragged" "ragged.csv" "headerless.csv --lat 2 --lon 3" "beyond.csv" \
  "south_or_seconds.csv" "wide.csv"; do
  read -r file options <<<"$table"
  must_read=0
  case $table in ragged.csv | headerless.csv\ --lat* | beyond.csv | south* | wide.csv) ;; *) must_read=1 ;; esac
  # shellcheck disable=SC2086
  MUST_READ=$must_read compare "csv $table" --in csv $options "$examples/grid.txt" \
    "$work/tables/$file" result.txt
done
MUST_READ=1 compare "xyz cct.xyz" --in xyz --to-orthometric "$examples/grid.txt" "$work/tables/cct.xyz" result.txt
MUST_READ=1 compare "xyz cct.xyz, csv" --in xyz --out csv "$examples/grid.txt" "$work/tables/cct.xyz" result.txt
for table in "$source_dir"/tests/fuzz/corpus/table_rows/*; do
  compare "table $(basename "$table")" --in csv "$examples/grid.txt" "$table" result.txt
done

"$generate" "$work/grid3000.txt" 3000 3000 "$work/points100k.txt" 100000
compare "3000 x 3000, table road" "$work/grid3000.txt" "$work/points100k.txt" result.txt
compare "3000 x 3000, stream road" --stream -q "$work/grid3000.txt" "$work/points100k.txt" result.txt
compare "3000 x 3000, bicubic, stream road" --stream -q --method bicubic "$work/grid3000.txt" \
  "$work/points100k.txt" result.txt

# 10 to 40 north, 0 to 30 east as the points, a node every 0.025 degrees.
"$make_gtx" 1201 1201 10 0 0.025 "$work/grid1201.gtx"
gdal_translate -q -co TILED=YES -co COMPRESS=DEFLATE -co PREDICTOR=3 \
  "$work/grid1201.gtx" "$work/tiles_deflate.tif"
gdal_translate -q -ot Int16 -scale -100 100 -10000 10000 -a_scale 0.01 -a_nodata -32768 \
  -co COMPRESS=LZW "$work/grid1201.gtx" "$work/int16_lzw.tif"
# A whole model as such grids are published: EGM96 from proj-data, tiled
# DEFLATE with the floating-point predictor.
gdal_translate -q -co TILED=YES -co COMPRESS=DEFLATE -co PREDICTOR=3 \
  /usr/share/proj/egm96_15.gtx "$work/egm96_15.tif"
for tif in tiles_deflate int16_lzw egm96_15; do
  MUST_READ=1 COMPARE_PRINTED=1 compare "$tif.tif, --info" --info "$work/$tif.tif"
  MUST_READ=1 compare "$tif.tif, table road" "$work/$tif.tif" "$work/points100k.txt" result.txt
  MUST_READ=1 compare "$tif.tif, stream road" --stream -q "$work/$tif.tif" \
    "$work/points100k.txt" result.txt
done
echo "quorvel-batch.exe under Wine: the same results and statuses as Linux in $compared runs"
