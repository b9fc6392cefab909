#!/usr/bin/env bash
# Sets everything up, builds Quorvel and runs its main job: the batch road on
# the example grid and point file, with the result on standard output.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target quorvel-batch >/dev/null
./build/src/quorvel-batch examples/grid.txt examples/points.txt -
