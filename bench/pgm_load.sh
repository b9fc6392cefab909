#!/usr/bin/env bash
# A global grid of EGM2008's 1' shape (10801 x 21600 nodes) as a PGM file of
# 16-bit samples and as a GTX file of 32-bit floats (written from the PGM by
# quorvel-grid convert): the time and resident memory of loading each, looked
# up where the file lies (quorvel-batch --info, which reads every node) and
# read into memory of its own (the Python module, as the window does).
# usage: bench/pgm_load.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 - "$work/model.pgm" <<'PY'
import sys
import numpy as np
rows, columns = 10801, 21600
lat = np.linspace(np.pi / 2, -np.pi / 2, rows)[:, None]
lon = np.linspace(0, 2 * np.pi, columns, endpoint=False)[None, :]
heights = 60 * np.sin(3 * lat) * np.cos(5 * lon) + 20 * np.cos(7 * lon + lat)
samples = np.round((heights + 108) / 0.003).astype(">u2")
with open(sys.argv[1], "wb") as out:
    out.write(b"P5\n# Description synthetic 1' model\n# Offset -108\n# Scale 0.003\n")
    out.write(b"%d %d\n65535\n" % (columns, rows))
    out.write(samples.tobytes())
PY
"$build/src/quorvel-grid" convert "$work/model.pgm" "$work/model.gtx"
for file in model.pgm model.gtx; do
  cat "$work/$file" >/dev/null  # in the system's cache, as after a first use
  echo "$file: $(stat -c %s "$work/$file") bytes"
  /usr/bin/time -f "  looked up in place (--info): %e s, %M KB resident" \
    "$build/src/quorvel-batch" --info "$work/$file" >/dev/null
  PYTHONPATH="$build/src" /usr/bin/time -f "  read into memory (Python): %e s, %M KB resident" \
    /usr/bin/python3 -c "import sys, quorvel; quorvel.Grid(sys.argv[1])" "$work/$file"
done
