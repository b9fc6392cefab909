#!/usr/bin/env bash
# quorvel-map.exe under Wine against the Linux quorvel-map: the same scene
# drawn by GDI+ and by Qt. Both pictures are decoded and compared pixel by
# pixel: the sizes must match, and at least 90 % of the pixels must lie
# within 24 of each other in every channel. The shading, the lines and the
# points are the same; the fonts' faces and their smoothing differ.
# usage: same_map_picture.sh LINUX_QUORVEL_MAP WINDOWS_QUORVEL_MAP_EXE SOURCE_DIR
set -euo pipefail
linux=$1
windows=$2
source=$3
export WINEDEBUG=-all QT_QPA_PLATFORM=offscreen
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$source/examples/grid.txt" "$source/examples/points.txt" "$work/"
cd "$work"
"$linux" grid.txt points.txt linux.png --size 700x500 --names
wine "$windows" grid.txt points.txt windows.png --size 700x500 --names
wine "$windows" missing.txt windows2.png 2>err.txt && { echo "a missing grid was drawn"; exit 1; }
grep -q "^error: grid file missing.txt: " err.txt || { cat err.txt; exit 1; }
/usr/bin/python3 - linux.png windows.png <<'PY'
import struct, sys, zlib

def decode(path):
    """The pixels of an 8-bit RGB or RGBA PNG as rows of (r, g, b) tuples."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    at, chunks = 8, {}
    idat = b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    assert depth == 8 and colour in (2, 6), (path, depth, colour)
    size = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * size
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - size] if i >= size else 0
            up = previous[i]
            corner = previous[i - size] if i >= size else 0
            if kind == 1: line[i] = (line[i] + left) & 255
            elif kind == 2: line[i] = (line[i] + up) & 255
            elif kind == 3: line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[x * size:x * size + 3]) for x in range(width)])
        previous = line
    return width, height, rows

(w1, h1, a), (w2, h2, b) = decode(sys.argv[1]), decode(sys.argv[2])
assert (w1, h1) == (w2, h2) == (700, 500), ((w1, h1), (w2, h2))
close = sum(1 for ra, rb in zip(a, b) for pa, pb in zip(ra, rb)
            if max(abs(pa[k] - pb[k]) for k in range(3)) <= 24)
share = close / (w1 * h1)
print("quorvel-map.exe and quorvel-map: %.1f %% of the pixels alike" % (100 * share))
sys.exit(0 if share >= 0.90 else 1)
PY
