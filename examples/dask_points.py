#!/usr/bin/env python3
"""Adds the grid's value N and the height above the geoid H = h - N to every
row of a CSV point file of any size, with Dask: on this machine's cores by
default, or on a cluster whose scheduler is named.

usage: dask_points.py GRID POINTS.csv RESULT.csv [--scheduler ADDRESS]
           [--workers N] [--lat COL] [--lon COL] [--height COL]

The CSV has a header row and its coordinates in decimal degrees or in
degrees, minutes and seconds; its columns are found by their names as
quorvel-batch finds them (Latitude, lat; Longitude, lon; Ellipsoidal height,
h, ...) unless chosen. A row without a coordinate or height gets NaN. The grid
file must lie at the same path on every machine of a cluster (a shared folder
or a copy on each), and the quorvel module must be importable there.
"""
import argparse

import dask.dataframe as dd
from distributed import Client, LocalCluster, WorkerPlugin, get_worker


class GridOnEachWorker(WorkerPlugin):
    """Opens the grid once in each worker, when the worker joins; its
    partitions' threads share it."""

    name = "quorvel-grid"

    def __init__(self, path):
        self.path = path
        self.grid = None

    def setup(self, worker):
        import quorvel

        self.grid = quorvel.Grid(self.path)


def add_heights(rows, lat, lon, height):
    """One partition's rows with N and H added; NaN where the grid has no value."""
    import quorvel

    grid = get_worker().plugins[GridOnEachWorker.name].grid
    rows = rows.copy()
    rows["N"] = grid.interpolate(quorvel.degrees(rows[lat], "lat"), quorvel.degrees(rows[lon], "lon"))
    rows["H"] = rows[height].to_numpy(float) - rows["N"].to_numpy()
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("grid")
    parser.add_argument("points")
    parser.add_argument("result")
    parser.add_argument("--scheduler", help="a Dask scheduler's address, such as tcp://host:8786")
    parser.add_argument("--workers", type=int, default=None,
                        help="worker processes of the local cluster (one a core by default)")
    parser.add_argument("--lat", default="", help="the latitude's column, by name or number from 1")
    parser.add_argument("--lon", default="", help="the longitude's column")
    parser.add_argument("--height", default="", help="the ellipsoidal height's column")
    args = parser.parse_args()

    import pandas as pd
    import quorvel

    header = pd.read_csv(args.points, nrows=0).columns
    lat, lon, height = quorvel.find_columns(header, lat=args.lat, lon=args.lon,
                                            height=args.height)
    if height is None:
        parser.error("%s: no ellipsoidal height column among %s" % (args.points, list(header)))

    if args.scheduler:
        client = Client(args.scheduler)
    else:
        client = Client(LocalCluster(n_workers=args.workers, threads_per_worker=1))
    with client:
        client.register_worker_plugin(GridOnEachWorker(args.grid))
        # The coordinates as text in every partition, whether a block holds
        # decimal degrees or D M S.
        rows = dd.read_csv(args.points, blocksize="64MB", dtype={lat: object, lon: object})
        meta = rows._meta.assign(N=0.0, H=0.0)
        result = rows.map_partitions(add_heights, lat, lon, height, meta=meta)
        result.to_csv(args.result, single_file=True, index=False)
    print("wrote", args.result)


if __name__ == "__main__":
    main()
