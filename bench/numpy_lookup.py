#!/usr/bin/env python3
"""The numpy/scipy peer of the table road: reads a grid file of "Select grid"
and a point file, interpolates bilinearly with scipy's
RegularGridInterpolator and writes one line for every point inside the grid.

usage: numpy_lookup.py GRID_FILE POINT_FILE RESULT_FILE
"""
import sys

import numpy as np
from scipy.interpolate import RegularGridInterpolator


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__.strip().splitlines()[-1])
    with open(sys.argv[1], "rb") as f:
        header = f.readline().split()
        values = np.fromfile(f, dtype=np.float32, sep=" ")
    fi1, fi2, la1, la2, dfi, dla = (float(v) for v in header[:6])
    rows = int(round((fi2 - fi1) / dfi)) + 1
    cols = int(round((la2 - la1) / dla)) + 1
    grid = values[: rows * cols].reshape(rows, cols)[::-1]  # south to north
    lats = np.linspace(fi1, fi2, rows)
    lons = np.linspace(la1, la2, cols)
    lookup = RegularGridInterpolator((lats, lons), grid, bounds_error=False, fill_value=np.nan)

    table = np.loadtxt(sys.argv[2], dtype=str, usecols=(0, 1, 2, 3), ndmin=2)
    names = table[:, 0]
    numbers = table[:, 1:].astype(np.float64)
    found = lookup(numbers[:, :2])
    inside = ~np.isnan(found)
    with open(sys.argv[3], "w") as out:
        for name, (lat, lon, value), v in zip(names[inside], numbers[inside], found[inside]):
            out.write("  %10s%11.5f%11.5f%10.3f%10.3f\r\n" % (name, lat, lon, value, v))


if __name__ == "__main__":
    main()
