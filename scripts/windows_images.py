#!/usr/bin/env python3
"""Turns the window's pictures into what a Windows resource file takes: the
background picture as a 24-bit bottom-up BMP and the icon as an ICO holding
the PNG. Run by the Windows build.

usage: windows_images.py LANDSCAPE_PNG ICON_PNG OUT_BMP OUT_ICO
"""
import struct
import sys
import zlib


def read_png(path):
    """The pixels of an 8-bit RGB PNG without interlacing, as rows of bytes."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    at, idat, width, height = 8, b"", 0, 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour == 2 and interlace == 0, path
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 3
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = row[x - 3] if x >= 3 else 0
            up = previous[x]
            corner = previous[x - 3] if x >= 3 else 0
            if kind == 1:
                row[x] = (row[x] + left) & 255
            elif kind == 2:
                row[x] = (row[x] + up) & 255
            elif kind == 3:
                row[x] = (row[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                row[x] = (row[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(row))
        previous = row
    return width, height, rows


def write_bmp(path, width, height, rows):
    pad = (4 - width * 3 % 4) % 4
    pixels = bytearray()
    for row in reversed(rows):
        for x in range(width):
            r, g, b = row[3 * x:3 * x + 3]
            pixels += bytes((b, g, r))
        pixels += b"\0" * pad
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    open(path, "wb").write(header + info + pixels)


def write_ico(path, png_path):
    png = open(png_path, "rb").read()
    width, height, _ = read_png(png_path)
    entry = struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(png), 22)
    open(path, "wb").write(struct.pack("<HHH", 0, 1, 1) + entry + png)


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__.strip().splitlines()[-1])
    width, height, rows = read_png(sys.argv[1])
    write_bmp(sys.argv[3], width, height, rows)
    write_ico(sys.argv[4], sys.argv[2])


main()
