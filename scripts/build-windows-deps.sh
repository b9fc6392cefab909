#!/usr/bin/env bash
# Cross-builds the libraries the Windows build links statically and Debian
# has no mingw-w64 package of: zlib and libtiff (for GeoTIFF grids), from
# Debian's own source packages, into build-windows-deps/prefix.
#
# The sources come through `apt-get source` with an apt state of this
# script's own (a deb-src entry for the system's Debian mirror, package lists
# and downloads under build-windows-deps/apt): the system's sources and
# package lists are never touched. The prefix is kept between builds and made
# again only when this script changes.
#
# usage: build-windows-deps.sh [FOLDER]   (FOLDER build-windows-deps unless
#        given; the libraries go to FOLDER/prefix, the logs to FOLDER/apt and
#        FOLDER/build)
set -euo pipefail
deps=$(realpath -m "${1:-$(dirname "$0")/../build-windows-deps}")
cd "$(dirname "$0")/.."

prefix=$deps/prefix
stamp=$prefix/.made-by
recipe=$(sha256sum scripts/build-windows-deps.sh | cut -d' ' -f1)

stage() { echo "==> $*"; }
fail() {
  echo "build-windows-deps.sh: $*" >&2
  exit 1
}
# failed LOG WHAT: the step's failure with the end of its log, for CI's page.
failed() {
  tail -n 25 "$1" | sed 's/^/    /' >&2
  fail "$2 (the whole log: $1)"
}

if [[ -f $stamp && $(cat "$stamp") == "$recipe" ]]; then
  stage "zlib and libtiff for Windows: already built in $prefix"
  exit 0
fi

started=$SECONDS
jobs=$(nproc)
rm -rf "$prefix" "$deps/src" "$deps/build"
mkdir -p "$deps/apt/lists/partial" "$deps/apt/cache/archives/partial" "$deps/src" "$deps/build"

# The mirror the system's own Debian entries name (deb822 or one-line
# form), and the release it runs.
mirror=$(
  {
    grep -hs '^URIs:' /etc/apt/sources.list.d/*.sources | awk '{print $2}'
    grep -hs '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list |
      sed -E 's/\[[^]]*\]//' | awk '{print $2}'
  } | grep -E '/debian/?$' | head -n 1 || true
)
mirror=${mirror:-http://deb.debian.org/debian}
mirror=${mirror%/}
# shellcheck source=/dev/null
release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[[ -n $release ]] || fail "cannot tell the Debian release from /etc/os-release"

sources_list=$deps/apt/sources.list
echo "deb-src $mirror $release main" >"$sources_list"
apt_private=(
  -o "Dir::Etc::SourceList=$sources_list"
  -o Dir::Etc::SourceParts=/dev/null
  -o "Dir::State::Lists=$deps/apt/lists"
  -o "Dir::Cache=$deps/apt/cache"
  -o Debug::NoLocking=1
  # Root's downloads land in folders the _apt user may not write.
  -o APT::Sandbox::User="$(id -un)"
)

stage "Fetching Debian's zlib and tiff sources from $mirror ($release)"
apt-get "${apt_private[@]}" -q update >"$deps/apt/update.log" 2>&1 ||
  failed "$deps/apt/update.log" "apt-get update of the deb-src entry failed"
(cd "$deps/src" && apt-get "${apt_private[@]}" -q source zlib tiff >"$deps/apt/source.log" 2>&1) ||
  failed "$deps/apt/source.log" "apt-get source zlib tiff failed"
zlib_src=$(find "$deps/src" -maxdepth 1 -type d -name 'zlib-*' | head -n 1)
tiff_src=$(find "$deps/src" -maxdepth 1 -type d -name 'tiff-*' | head -n 1)
[[ -d $zlib_src && -d $tiff_src ]] || fail "apt-get source left no zlib-* and tiff-* folders in $deps/src"

cross=x86_64-w64-mingw32
stage "Cross-building $(basename "$zlib_src") (static)"
# (Left of ||, set -e stops nothing: each step is chained.)
(
  cd "$zlib_src" &&
    CHOST=$cross CC=$cross-gcc-posix AR=$cross-ar RANLIB=$cross-ranlib CFLAGS=-O2 \
      ./configure --static --prefix="$prefix" &&
    make -j "$jobs" libz.a && make install
) >"$deps/build/zlib.log" 2>&1 || failed "$deps/build/zlib.log" "zlib did not build"

# libtiff with its built-in codecs (LZW, PackBits, DEFLATE through zlib and
# the rest needing no other library); nothing but the library itself.
stage "Cross-building $(basename "$tiff_src") (static, DEFLATE through zlib)"
cmake -S "$tiff_src" -B "$deps/build/tiff" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DBUILD_SHARED_LIBS=OFF -Dzlib=ON -DZLIB_INCLUDE_DIR="$prefix/include" \
  -DZLIB_LIBRARY="$prefix/lib/libz.a" -Dlibdeflate=OFF -Djpeg=OFF -Dold-jpeg=OFF \
  -Djbig=OFF -Dlerc=OFF -Dlzma=OFF -Dwebp=OFF -Dzstd=OFF -Dcxx=OFF -Dtiff-opengl=OFF \
  -Dtiff-tools=OFF -Dtiff-tests=OFF -Dtiff-contrib=OFF -Dtiff-docs=OFF -Dsphinx=OFF \
  >"$deps/build/tiff.log" 2>&1 || failed "$deps/build/tiff.log" "libtiff's configuration failed"
grep -q 'ZLIB support:.*Support:TRUE' "$deps/build/tiff.log" ||
  failed "$deps/build/tiff.log" "libtiff was configured without DEFLATE"
{
  cmake --build "$deps/build/tiff" -j "$jobs" && cmake --install "$deps/build/tiff"
} >>"$deps/build/tiff.log" 2>&1 || failed "$deps/build/tiff.log" "libtiff did not build"

[[ -f $prefix/lib/libtiff.a && -f $prefix/lib/libz.a && -f $prefix/include/tiffio.h ]] ||
  fail "no libtiff.a, libz.a or tiffio.h in $prefix"
# Only the prefix and the logs are kept.
rm -rf "$deps/src" "$deps/build/tiff" "$deps/apt/lists" "$deps/apt/cache"
echo "$recipe" >"$stamp"
stage "zlib and libtiff for Windows built in $((SECONDS - started)) s"
