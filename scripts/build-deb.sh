#!/usr/bin/env bash
# Builds the Debian package dist/quorvel_VERSION_amd64.deb: a Release build
# for the prefix /usr in build-deb (the programs and the Python module; no
# tests or benchmarks), packed by CPack's DEB generator (cmake/packaging.cmake),
# which asks dpkg-shlibdeps for the libraries the programs need.
set -euo pipefail
cd "$(dirname "$0")/.."

stage() { echo "==> $*"; }
fail() { echo "build-deb.sh: $*" >&2; exit 1; }

stage "Checking the packages Quorvel needs"
bash scripts/setup.sh

stage "Configuring the package's build (prefix /usr)"
cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DBUILD_TESTING=OFF -DQUORVEL_BENCHMARKS=OFF >/dev/null || fail "configuring build-deb failed"
stage "Building the package's programs"
cmake --build build-deb -j "$(nproc)" || fail "building build-deb failed"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-deb/CMakeCache.txt)
[[ -n $version ]] || fail "no project version in build-deb/CMakeCache.txt"
name=quorvel_${version}_amd64.deb
stage "Packing dist/$name"
rm -f "build-deb/$name"
(cd build-deb && cpack -G DEB >/dev/null) || fail "cpack -G DEB failed (see build-deb/_CPack_Packages)"
[[ -f build-deb/$name ]] || fail "cpack made no build-deb/$name"
mkdir -p dist
rm -f dist/quorvel_*_amd64.deb
mv "build-deb/$name" "dist/$name"
echo "dist/$name: $(stat -c %s "dist/$name") bytes"
dpkg-deb --field "dist/$name" Package Version Depends
