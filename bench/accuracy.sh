#!/usr/bin/env bash
# How accurately bilinear and bicubic lookups restore a grid's nodes: EGM96
# 15' of Debian's proj-data thinned to 30' (every other node) and the example
# text grid thinned to 1 degree, each node left out looked up in the thinned
# grid by each method; prints the largest and the RMS error of each (the
# README's table).
# usage: bench/accuracy.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
"$build/bench/quorvel_accuracy" /usr/share/proj/egm96_15.gtx examples/grid.txt
