#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Quorvel
# needs. Quick when all of them are there already; needs root (or sudo) when
# something is missing. With --fuzz, also clang and its libFuzzer runtime; with
# --bench, the peers the benchmarks compare with. GMT is a peer of the tests
# too: bicubic lookups are checked against it.
set -euo pipefail

packages=(
  build-essential cmake g++
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-svg-dev libgl-dev
  xvfb xauth fonts-dejavu-core
  time parallel
  libtiff-dev libgdal-dev proj-bin proj-data gdal-bin gmt geographiclib-tools
  g++-mingw-w64-x86-64 wine wine64 zip unzip nsis
  dpkg-dev lintian appstream desktop-file-utils librsvg2-bin
  pybind11-dev python3-dev python3-numpy python3-pytest python3-mypy
  python3-skbuild python3-setuptools python3-wheel python3-build python3-pip python3-venv
  python3-pandas python3-dask python3-distributed python3-xarray
  libcpp-httplib-dev nlohmann-json3-dev libpng-dev
  wrk nginx chromium chromium-driver python3-selenium
)
# npm from Debian where the machine has none of its own (a Node.js from
# elsewhere brings its npm, and Debian's would conflict with it).
if ! command -v npm >/dev/null; then packages+=(npm); fi
case "${1:-}" in
  --fuzz) packages+=(clang libclang-rt-14-dev) ;;
  --bench) packages+=(python3-numpy python3-scipy python3-pyproj parallel) ;;
esac

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} > 0)); then
  echo "==> Installing packages: ${missing[*]}"
  as_root=()
  if [[ $(id -u) -ne 0 ]]; then as_root=(sudo); fi
  # Another installation that holds the package manager's lock is waited for.
  apt=(apt-get -o DPkg::Lock::Timeout=600)
  "${as_root[@]}" "${apt[@]}" update
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" "${apt[@]}" install -y --no-install-recommends \
    "${missing[@]}"
fi

# From npm into the build's own cache folder, fetched once: Natural Earth's
# coastlines and borders (public domain) as world-atlas has them, which the
# build makes the map's coastline file from; and Leaflet for quorvel-serve's
# page (embedded into the program when it is built).
npm_cache="$(cd "$(dirname "$0")/.." && pwd)/build-deps/npm"
if [[ ! -e $npm_cache/node_modules/world-atlas/land-50m.json ]]; then
  echo "==> Installing world-atlas into $npm_cache"
  npm install --prefix "$npm_cache" --no-audit --no-fund world-atlas@2
fi
if [[ ! -f $npm_cache/node_modules/leaflet/dist/leaflet.js ]]; then
  echo "==> Installing Leaflet into $npm_cache"
  npm install --prefix "$npm_cache" --no-audit --no-fund leaflet@1
fi
