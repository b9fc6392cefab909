#!/usr/bin/env python3
"""Converts a GTX grid (such as Debian proj-data's egm96_15.gtx) to the text
grid format of "Select grid".

GTX: a 40-byte big-endian header of four doubles (south latitude, west
longitude, latitude step, longitude step) and two int32 (rows, columns), then
big-endian float32 values in rows from south to north.

The text format's header must have its latitudes strictly inside (-90, 90)
and its longitudes inside (-180, 360): rows on a pole are left out, and a
global grid that starts at -180 is written from one step east of -180 to 180,
its column at -180 repeated at 180. Values are written with 9 significant
digits, which read back as the very same 32-bit floats.

usage: gtx_to_grid.py GTX_FILE GRID_FILE
"""
import struct
import sys


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[-1])
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    south, west, dlat, dlon, rows, cols = struct.unpack(">4d2i", data[:40])
    values = struct.unpack(">%df" % (rows * cols), data[40:40 + 4 * rows * cols])

    row_indices = [r for r in range(rows) if -90 < south + r * dlat < 90]
    col_indices = list(range(cols))
    first_lon = west
    if west <= -180:
        # From one step east of -180 to 180: the -180 column goes last.
        col_indices = list(range(1, cols)) + [0]
        first_lon = west + dlon
    fi1 = south + row_indices[0] * dlat
    fi2 = south + row_indices[-1] * dlat
    la1 = first_lon
    la2 = first_lon + (len(col_indices) - 1) * dlon

    with open(sys.argv[2], "w", newline="") as out:
        out.write("%.10g %.10g %.10g %.10g %.10g %.10g\r\n" % (fi1, fi2, la1, la2, dlat, dlon))
        for r in reversed(row_indices):  # north to south
            base = r * cols
            out.write(" ".join("%.9g" % values[base + c] for c in col_indices))
            out.write("\r\n")


if __name__ == "__main__":
    main()
