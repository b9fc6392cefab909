#!/usr/bin/env python3
"""Geoid heights at many random points from Python: quorvel (bilinear and
bicubic) against pyproj (PROJ's vgridshift) and scipy's
RegularGridInterpolator (linear) on the same GTX grid. Each tool's time
includes opening the grid; the tools take turns in every round, and each
one's median over the rounds is printed, with the ratios.

usage: PYTHONPATH=build/src /usr/bin/python3 bench/python_peers.py
           [--grid GTX] [--points N] [--rounds R]
"""
import argparse
import os
import statistics
import time

import numpy as np


def quorvel_lookup(method):
    import quorvel

    def run(path, lat, lon):
        return quorvel.Grid(path).interpolate(lat, lon, method=method)

    return run


def pyproj_lookup(path, lat, lon):
    from pyproj import Transformer

    # vgridshift adds the grid's value to the height when its multiplier is
    # 1: from a height of 0 it gives N. It takes radians.
    pipeline = (
        "+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad "
        f"+step +proj=vgridshift +grids={os.path.abspath(path)} +multiplier=1 "
        "+step +proj=unitconvert +xy_in=rad +xy_out=deg"
    )
    transformer = Transformer.from_pipeline(pipeline)
    _, _, n = transformer.transform(lon, lat, np.zeros_like(lat))
    return n


def scipy_lookup(path, lat, lon):
    from scipy.interpolate import RegularGridInterpolator

    with open(path, "rb") as f:
        south, west, dlat, dlon = np.frombuffer(f.read(32), dtype=">f8")
        rows, columns = (int(v) for v in np.frombuffer(f.read(8), dtype=">i4"))
        values = np.frombuffer(f.read(), dtype=">f4").astype(np.float64).reshape(rows, columns)
    values[values == np.float32(-88.8888)] = np.nan
    lats = south + dlat * np.arange(rows)
    lons = west + dlon * np.arange(columns)
    if abs(columns * dlon - 360) < 1e-9:
        # The seam: the first column again, a turn east.
        values = np.hstack([values, values[:, :1]])
        lons = np.append(lons, west + 360)
    lookup = RegularGridInterpolator(
        (lats, lons), values, method="linear", bounds_error=False, fill_value=np.nan
    )
    return lookup(np.column_stack((lat, lon)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--grid", default="/usr/share/proj/egm96_15.gtx")
    parser.add_argument("--points", type=int, default=10_000_000)
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()

    random = np.random.default_rng(96)
    lat = random.uniform(-90, 90, args.points)
    lon = random.uniform(-180, 180, args.points)
    tools = {
        "quorvel bilinear": quorvel_lookup("bilinear"),
        "quorvel bicubic": quorvel_lookup("bicubic"),
        "pyproj vgridshift": pyproj_lookup,
        "scipy RegularGridInterpolator": scipy_lookup,
    }
    times = {name: [] for name in tools}
    results = {}
    for _ in range(args.rounds):
        for name, run in tools.items():
            start = time.perf_counter()
            results[name] = run(args.grid, lat, lon)
            times[name].append(time.perf_counter() - start)
            results[name] = np.asarray(results[name])

    print(f"{args.points} random points on {args.grid}, median of {args.rounds} rounds:")
    median = {name: statistics.median(t) for name, t in times.items()}
    bilinear = results["quorvel bilinear"]
    for name in tools:
        agreement = np.nanmax(np.abs(results[name] - bilinear))
        print(
            f"  {name:30s} {median[name]:8.3f} s"
            f"   (largest difference from quorvel bilinear {agreement:.6f} m)"
        )
    q = median["quorvel bilinear"]
    print(f"  pyproj / quorvel bilinear:  {median['pyproj vgridshift'] / q:6.1f} x")
    print(f"  scipy / quorvel bilinear:   {median['scipy RegularGridInterpolator'] / q:6.1f} x")
    print(f"  quorvel bicubic / bilinear: {median['quorvel bicubic'] / q:6.2f} x")


if __name__ == "__main__":
    main()
