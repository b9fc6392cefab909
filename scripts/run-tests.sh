#!/usr/bin/env bash
# Sets everything up and runs every test: in a normal build, the Debian
# package installed and removed again, in a build under AddressSanitizer and
# UndefinedBehaviorSanitizer, and cross-built for Windows under Wine (with the
# Windows batch command's results compared with the Linux build's, and the
# installer installed, run and uninstalled).
set -euo pipefail
cd "$(dirname "$0")/.."

stage() { echo "==> $*"; }

stage "Checking the packages Quorvel needs"
bash scripts/setup.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

stage "Configuring the normal build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
stage "Building (the first build takes a few minutes)"
cmake --build build -j "$jobs"
stage "Running the tests"
ctest --test-dir build --output-on-failure -j "$jobs"

bash scripts/build-deb.sh
stage "Installing the Debian package, running it and removing it again"
bash tests/deb/install_remove.sh dist/quorvel_*_amd64.deb "$PWD/build/src/quorvel-batch"

stage "Configuring the build under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Release -DQUORVEL_SANITIZE=ON \
  -DQUORVEL_BENCHMARKS=OFF >/dev/null
stage "Building under the sanitizers"
cmake --build build-sanitize -j "$jobs"
stage "Running the tests under the sanitizers"
ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

bash scripts/build-windows.sh
stage "Running the Windows tests under Wine, one at a time"
export WINEDEBUG=-all
ctest --test-dir build-windows --output-on-failure -j 1
stage "Comparing quorvel-batch.exe under Wine with the Linux build"
bash tests/wine/same_results.sh "$PWD/build/src/quorvel-batch" \
  "$PWD/build-windows/src/quorvel-batch.exe" "$PWD/build/bench/quorvel_generate_inputs" \
  "$PWD/build/bench/quorvel_make_gtx" "$PWD"
stage "Comparing quorvel-map.exe's picture under Wine with the Linux quorvel-map's"
bash tests/wine/same_map_picture.sh "$PWD/build/src/quorvel-map" \
  "$PWD/build-windows/src/quorvel-map.exe" "$PWD"
stage "Installing dist/quorvel-setup-x64.exe under Wine, running it and uninstalling it"
bash tests/wine/installer.sh dist/quorvel-setup-x64.exe "$PWD/build/src/quorvel-batch" "$PWD"
stage "All tests passed"
