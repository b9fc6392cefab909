#!/usr/bin/env bash
# Cross-builds the Windows programs with Debian's mingw-w64 (linked
# statically, no DLLs beside them, with the zlib and libtiff that
# scripts/build-windows-deps.sh cross-builds from Debian's sources) and packs
# them with the examples and a README into dist/quorvel-windows-x64.zip and,
# with NSIS (packaging/windows/quorvel.nsi), into the installer
# dist/quorvel-setup-x64.exe. The build folder also holds the Windows tests,
# which run under Wine (scripts/run-tests.sh runs them).
set -euo pipefail
cd "$(dirname "$0")/.."

stage() { echo "==> $*"; }

stage "Checking the packages Quorvel needs"
bash scripts/setup.sh

bash scripts/build-windows-deps.sh

stage "Configuring the Windows build (mingw-w64)"
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DQUORVEL_WINDOWS_DEPS="$PWD/build-windows-deps/prefix" -DCMAKE_BUILD_TYPE=Release >/dev/null
stage "Cross-building for Windows"
cmake --build build-windows -j "$(nproc)"

stage "Packing dist/quorvel-windows-x64.zip"
package=$(mktemp -d)
trap 'rm -rf "$package"' EXIT
mkdir -p "$package/quorvel/examples"
for program in build-windows/src/*.exe; do
  x86_64-w64-mingw32-strip -o "$package/quorvel/$(basename "$program")" "$program"
done
# The coastlines beside the programs, where they look first.
if [[ -e build-windows/src/coastlines.bin ]]; then
  cp build-windows/src/coastlines.bin "$package/quorvel/"
fi
cp examples/* "$package/quorvel/examples/"
# Windows' own line ends for the text a user opens.
sed 's/$/\r/' packaging/windows/README.txt >"$package/quorvel/README.txt"
mkdir -p dist
rm -f dist/quorvel-windows-x64.zip
(cd "$package" && zip -q -r -X "$OLDPWD/dist/quorvel-windows-x64.zip" quorvel)
echo "dist/quorvel-windows-x64.zip: $(stat -c %s dist/quorvel-windows-x64.zip) bytes"
unzip -l dist/quorvel-windows-x64.zip

stage "Building the installer dist/quorvel-setup-x64.exe (NSIS)"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)
if [[ -z $version ]]; then
  echo "build-windows.sh: no project version in build-windows/CMakeCache.txt" >&2
  exit 1
fi
rm -f dist/quorvel-setup-x64.exe
if ! makensis -V2 -DVERSION="$version" -DSTAGE="$package/quorvel" \
     -DICON="$PWD/build-windows/src/win32_resources/quorvel.ico" \
     -DOUTFILE="$PWD/dist/quorvel-setup-x64.exe" packaging/windows/quorvel.nsi; then
  echo "build-windows.sh: makensis failed on packaging/windows/quorvel.nsi" >&2
  exit 1
fi
echo "dist/quorvel-setup-x64.exe (Quorvel $version): $(stat -c %s dist/quorvel-setup-x64.exe) bytes"
