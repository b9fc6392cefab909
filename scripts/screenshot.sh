#!/usr/bin/env bash
# Takes a picture of the window under Xvfb, with the example grid loaded and a
# point typed in, for the README: docs/screenshot.png.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target quorvel-screenshot >/dev/null
mkdir -p docs
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
  ./build/src/quorvel-screenshot docs/screenshot.png examples/grid.txt
echo "wrote docs/screenshot.png"
