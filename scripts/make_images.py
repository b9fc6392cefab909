#!/usr/bin/env python3
"""Paints the window's background picture and the program's icon.

Writes src/window/resources/landscape.png (922 x 691: sky, far mountains,
green hills and a lake, muted so that the window's yellow and black texts stay
readable), the same landscape painted at twice the resolution as
landscape@2x.png for screens at 200 %, and src/window/resources/icon.png (32 x 32: a red emblem on a white
ground). Only the standard library is used; the PNG files are committed and
built into the program, so this runs only when the pictures are to change.
"""
import math
import struct
import zlib
from pathlib import Path

OUT = Path(__file__).resolve().parent.parent / "src" / "window" / "resources"


def write_png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                     + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def ridge(x, base, waves):
    return base + sum(a * math.sin(x / p + s) for a, p, s in waves)


def landscape(x, y):
    sky_top, sky_low = (70, 105, 150), (150, 175, 195)
    far = ridge(x, 250, [(28, 61, 0.3), (14, 23, 1.7), (6, 9, 0.2)])
    near = ridge(x, 380, [(22, 97, 2.1), (10, 37, 0.9)])
    shore = 520 + 6 * math.sin(x / 53)
    if y < far:
        return mix(sky_top, sky_low, y / 300)
    if y < near:
        snow = (175, 182, 195) if y < far + 8 else (80, 90, 110)
        return mix(snow, (70, 85, 95), (y - far) / 140)
    if y < shore:
        shade = 0.5 + 0.5 * math.sin(x / 41 + y / 17)
        return mix((55, 85, 50), (75, 105, 60), shade * 0.6 + (y - near) / 400)
    ripple = 0.5 + 0.5 * math.sin(y * 0.9 + math.sin(x / 29) * 2)
    return mix((40, 70, 100), (60, 95, 125), ripple * 0.5 + (y - shore) / 400)


def icon(x, y):
    cx, cy = 15.5, 15.5
    dx, dy = x - cx, y - cy
    r = math.hypot(dx, dy)
    angle = math.atan2(dy, dx)
    # A red ring around a five-pointed star.
    star = 5.5 + 5.0 * (0.5 + 0.5 * math.cos(5 * (angle + math.pi / 2)))
    if 12.0 <= r <= 14.5 or r <= star:
        return (200, 20, 30)
    return (255, 255, 255)


OUT.mkdir(parents=True, exist_ok=True)
write_png(OUT / "landscape.png", 922, 691, landscape)
# Each device pixel painted from the landscape at its own place, so that the
# picture at 200 % is as sharp as the screen, not the small one enlarged.
write_png(OUT / "landscape@2x.png", 2 * 922, 2 * 691, lambda x, y: landscape(x / 2, y / 2))
write_png(OUT / "icon.png", 32, 32, icon)
print("wrote the landscapes and the icon in", OUT)
