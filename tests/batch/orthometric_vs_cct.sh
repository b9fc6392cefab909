#!/usr/bin/env bash
# Heights above the geoid from an xyz file (lon lat h) against PROJ's cct
# with vgridshift on EGM96, whose default gives h - N: 10000 random points,
# within 0.0001 m. Skipped (77) without proj-bin and proj-data.
# usage: orthometric_vs_cct.sh QUORVEL_BATCH
set -euo pipefail
batch=$1
grid=/usr/share/proj/egm96_15.gtx
command -v cct >/dev/null && [[ -r $grid ]] || { echo "needs proj-bin and proj-data"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work/points.xyz" <<'PY'
import random, sys
random.seed(23)
with open(sys.argv[1], "w") as out:
    for _ in range(10000):
        out.write("%.7f %.7f %.4f\n" % (random.uniform(-180, 180), random.uniform(-90, 90),
                                        random.uniform(-100, 4000)))
PY
"$batch" --in xyz --to-orthometric --decimals 6 --quiet "$grid" "$work/points.xyz" "$work/ours.xyz"
cct -d 6 +proj=vgridshift +grids=$grid "$work/points.xyz" > "$work/cct.xyz"
python3 - "$work/ours.xyz" "$work/cct.xyz" <<'PY'
import sys
ours = [line.split() for line in open(sys.argv[1])]
peer = [line.split() for line in open(sys.argv[2])]
assert len(ours) == len(peer) == 10000, (len(ours), len(peer))
worst = max(abs(float(a[2]) - float(b[2])) for a, b in zip(ours, peer))
print("largest difference of H from cct at 10000 points: %.6f m" % worst)
sys.exit(0 if worst <= 0.0001 else 1)
PY
