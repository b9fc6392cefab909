#!/usr/bin/env bash
# Installs the Debian package on this machine as a user does (apt-get install
# ./quorvel_….deb), runs the installed programs and the Python module from
# their installed places on the installed examples, checks the menu entry,
# the icons, the AppStream metadata and lintian's verdict, then removes the
# package and checks that none of its files is left. Needs root (or sudo);
# refuses to run where quorvel is installed already, so that no one's
# installation is replaced or removed.
# usage: install_remove.sh PACKAGE.deb LINUX_BATCH
set -euo pipefail
deb=$(realpath "$1")
built_batch=$(realpath "$2")
fail() { echo "install_remove.sh: $*" >&2; exit 1; }

as_root=()
if [[ $(id -u) -ne 0 ]]; then as_root=(sudo); fi
apt=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y -q)

# dpkg's state of quorvel: installed, config-files, …; nothing when unknown.
state() { dpkg-query -W -f='${db:Status-Status}' quorvel 2>/dev/null || true; }
installed() { [[ $(state) == installed ]]; }
if [[ -n $(state) && $(state) != not-installed ]]; then
  fail "quorvel is installed on this machine already: remove it first (apt-get remove quorvel)"
fi

work=$(mktemp -d)
cleanup() {
  # A failure half-way still takes the package away again.
  if installed; then "${apt[@]}" purge quorvel >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

version=$(dpkg-deb --field "$deb" Version)
[[ -n $version ]] || fail "$deb has no Version field"

echo "lintian on $(basename "$deb")"
# Warnings are shown; an error fails the test.
lintian --fail-on error "$deb" 2>&1 | grep -v "running with root privileges" || true
lintian --fail-on error "$deb" >/dev/null 2>&1 || fail "lintian reports an error for $deb"

echo "installing $(basename "$deb")"
"${apt[@]}" install "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get install $deb failed"; }
installed || fail "quorvel is not installed after apt-get install"

# The programs on the PATH, from /usr/bin.
for program in quorvel quorvel-batch quorvel-grid quorvel-map quorvel-serve; do
  [[ $(command -v "$program") == /usr/bin/$program ]] ||
    fail "$program is not /usr/bin/$program on the PATH (found: $(command -v "$program" || echo nothing))"
done
printed=$(quorvel-batch --version)
[[ $printed == *"$version"* ]] || fail "quorvel-batch --version prints '$printed', the package is $version"

# The example run from the installed examples, the same bytes as the build's.
examples=/usr/share/doc/quorvel/examples
cd "$work"
quorvel-batch "$examples/grid.txt" "$examples/points.txt" installed.txt >/dev/null 2>&1 ||
  fail "the installed quorvel-batch failed on $examples"
"$built_batch" "$examples/grid.txt" "$examples/points.txt" built.txt >/dev/null 2>&1
[[ -s installed.txt ]] || fail "the installed quorvel-batch wrote an empty result"
cmp installed.txt built.txt || fail "the installed quorvel-batch's result differs from the build's"

# quorvel-serve's unit is installed and left disabled; the program answers
# from the installed examples.
[[ -f /usr/lib/systemd/system/quorvel-serve.service ]] || fail "no quorvel-serve.service"
[[ ! -e /etc/systemd/system/multi-user.target.wants/quorvel-serve.service ]] ||
  fail "quorvel-serve.service is enabled by the installation"
quorvel-serve --help | grep -q "usage: quorvel-serve" || fail "the installed quorvel-serve --help"

# The map's picture: the Qt libraries the package depends on are there.
QT_QPA_PLATFORM=offscreen quorvel-map "$examples/grid.txt" "$examples/points.txt" map.png \
  --size 320x240 >/dev/null || fail "the installed quorvel-map failed"
[[ $(head -c 8 map.png | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] ||
  fail "the installed quorvel-map wrote no PNG"

# The Python module where Debian's Python (/usr/bin/python3, whatever else
# is first on the PATH) finds it, with no PYTHONPATH.
env -u PYTHONPATH /usr/bin/python3 - <<'PY' || fail "the installed Python module failed"
import quorvel
assert quorvel.__file__.startswith("/usr/lib/python3/dist-packages/"), quorvel.__file__
grid = quorvel.Grid("/usr/share/doc/quorvel/examples/grid.txt")
value = grid.interpolate(46.0, 14.0)
assert value == value, "no value inside the example grid"
PY

# The manual pages, the menu entry, its icons and the AppStream metadata.
for page in quorvel quorvel-batch quorvel-grid quorvel-map quorvel-serve; do
  [[ -f /usr/share/man/man1/$page.1.gz ]] || fail "no manual page $page.1.gz"
done
desktop-file-validate /usr/share/applications/quorvel.desktop ||
  fail "desktop-file-validate refuses /usr/share/applications/quorvel.desktop"
[[ -f /usr/share/icons/hicolor/scalable/apps/quorvel.svg ]] || fail "no scalable icon"
for size in 16 32 48 64 128 256; do
  icon=/usr/share/icons/hicolor/${size}x${size}/apps/quorvel.png
  [[ -f $icon ]] || fail "no icon $icon"
  # The PNG's own width and height, from its header.
  read -r width height < <(/usr/bin/python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print(*struct.unpack(">II", d[16:24]))' "$icon")
  [[ $width == "$size" && $height == "$size" ]] || fail "$icon is ${width}x${height}, not ${size}x${size}"
done
mapfile -t metainfo < <(dpkg-query -L quorvel | grep '^/usr/share/metainfo/.*\.metainfo\.xml$')
[[ ${#metainfo[@]} == 1 && -f ${metainfo[0]} ]] || fail "the package holds no single AppStream file in /usr/share/metainfo"
appstreamcli validate --no-net "${metainfo[0]}" || fail "appstreamcli validate refuses ${metainfo[0]}"
grep -q "<release version=\"$version\"" "${metainfo[0]}" ||
  fail "${metainfo[0]} names no release $version"

# Removed, nothing of it is left.
dpkg-query -L quorvel >"$work/files.txt"
echo "removing quorvel ($(wc -l <"$work/files.txt") paths)"
"${apt[@]}" remove quorvel >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get remove quorvel failed"; }
if dpkg-query -L quorvel >/dev/null 2>&1; then fail "dpkg still lists quorvel's files after apt-get remove"; fi
[[ -z $(state) || $(state) == not-installed ]] ||
  fail "dpkg's state of quorvel is $(state) after apt-get remove"
left=0
while IFS= read -r path; do
  # Folders the system shares (/usr/bin, /usr/share/man/man1, …) stay.
  [[ -d $path ]] && continue
  if [[ -e $path || -L $path ]]; then echo "left behind: $path" >&2; left=1; fi
done <"$work/files.txt"
for folder in /usr/share/doc/quorvel /usr/share/icons/hicolor/scalable/apps/quorvel.svg; do
  if [[ -e $folder ]]; then echo "left behind: $folder" >&2; left=1; fi
done
((left == 0)) || fail "apt-get remove quorvel left files behind"
echo "the package installed, ran and was removed again"
