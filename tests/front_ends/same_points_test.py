#!/usr/bin/env python3
"""One table of points through every front end, each giving the same values.

The table holds seeded random points and the hard ones: the poles, the 180°
seam, longitudes of ±360, the cells next to a node with no data, points on
and outside a regional grid's edges, and every way of writing degrees,
minutes and seconds that the CSV road reads. Each point goes through
quorvel-batch (CSV and xyz), the Python module (its values and both height
conversions), quorvel-serve's GET /v1/value and POST /v1/points, by both
methods, on a global grid that wraps and on a regional one.

Each coordinate text is also read against the degrees it was written from,
since every front end reads it with the same function: a hemisphere read
wrongly would otherwise give the same wrong point everywhere.

usage: same_points_test.py QUORVEL_BATCH QUORVEL_SERVE SOURCE_DIR
(the module comes from PYTHONPATH)
"""

import http.client
import json
import math
import os
import random
import struct
import subprocess
import sys
import tempfile
import urllib.parse
from decimal import ROUND_HALF_UP, Decimal

import numpy as np
import quorvel

DECIMALS = 12
METHODS = ("bilinear", "bicubic")


# --- The grids ---------------------------------------------------------------


def write_global_gtx(path):
    """A 1° grid round the whole globe (its columns wrap at the seam), rows
    from the south, with no-data nodes at the seam, by a pole and inland."""
    rows, cols = 181, 360
    rng = random.Random(43)
    no_data = {(100, 359), (100, 0), (180, 17), (50, 200)}  # (row, column)
    values = []
    for r in range(rows):
        lat = math.radians(-90 + r)
        for c in range(cols):
            if (r, c) in no_data:
                values.append(-88.8888)
                continue
            lon = math.radians(-180 + c)
            values.append(30 * math.sin(2 * lat) * math.cos(lon) + 12 * math.cos(3 * lon + lat)
                          + rng.uniform(-0.5, 0.5))
    with open(path, "wb") as out:
        out.write(struct.pack(">4d2i", -90.0, -180.0, 1.0, 1.0, rows, cols))
        out.write(struct.pack(">%df" % len(values), *values))


# --- The points --------------------------------------------------------------


def dms_parts(degrees):
    """Whole degrees, whole minutes and seconds to four decimals of |degrees|."""
    tenths = round(abs(degrees) * 3600 * 10000)
    d, rest = divmod(tenths, 3600 * 10000)
    m, s = divmod(rest, 60 * 10000)
    return d, m, s / 10000


def exact_degrees(d, m, s, negative):
    value = (Decimal(d) + Decimal(m) / 60 + Decimal(str(s)) / 3600)
    return -value if negative else value


# Every way of writing a coordinate that the CSV road reads, each given the
# degrees, minutes, seconds, the hemisphere letter and the sign.
FORMS = [
    lambda d, m, s, h, sign: f"{d}°{m:02d}'{s:07.4f}\"{h}",
    lambda d, m, s, h, sign: f"{h}{d}°{m}'{s}\"",
    lambda d, m, s, h, sign: f"{d}d{m}m{s}s{h}",
    lambda d, m, s, h, sign: f"{d}:{m:02d}:{s:07.4f}{h}",
    lambda d, m, s, h, sign: f"{d} {m} {s} {h}",
    lambda d, m, s, h, sign: f"{d}°{m}′{s}″{h}",
    lambda d, m, s, h, sign: f"{d}˚{m}'{s}''{h}",
    lambda d, m, s, h, sign: f"{d}º{m}’{s}”{h}",
    lambda d, m, s, h, sign: f"{sign}{d}°{m}'{s}\"",
    lambda d, m, s, h, sign: f"{d}d{m}m{s} s {h}",
    lambda d, m, s, h, sign: f"{d} d {m} m {s} s {h}",
]


def coordinate_text(value, axis, form):
    """value written in one of FORMS (form is None: decimal degrees), and the
    exact degrees the text says."""
    negative = value < 0
    letter = ("S" if negative else "N") if axis == "lat" else ("W" if negative else "E")
    if form is None:
        text = repr(value)
        return text, Decimal(text)
    d, m, s = dms_parts(value)
    text = FORMS[form](d, m, s, letter, "-" if negative else "")
    return text, exact_degrees(d, m, s, negative)


def hard_points():
    """(latitude, longitude) pairs where front ends have parted before."""
    points = []
    for lat in (90.0, -90.0, 89.75, -89.999999):  # the poles and next to them
        for lon in (0.0, 17.5, -180.0, 179.6):
            points.append((lat, lon))
    for lon in (180.0, -180.0, 179.999999, -179.5, 180.5, 359.5, 360.0, -360.0, -359.25, 0.0):
        points.append((10.25, lon))  # the seam, next to its no-data nodes
    for lat, lon in ((0.0, 19.0), (-40.0, 20.5), (-39.5, 19.5), (-40.5, 20.0)):
        points.append((lat, lon))  # at and next to the inland no-data node
    # The regional grid: on its edges and corners, just outside them.
    for lat in (45.0, 45.0 - 1e-9, 47.0, 47.0 + 1e-9, 46.123456789):
        for lon in (13.0, 16.0, 16.0 + 1e-9, 14.5):
            points.append((lat, lon))
    return points


def point_table(count):
    """Rows of (name, lat text, lon text, lat degrees, lon degrees, height)."""
    rng = random.Random(4343)
    coordinates = hard_points()
    for _ in range(count):
        if rng.random() < 0.3:  # the regional grid's area and around it
            coordinates.append((rng.uniform(44.5, 47.5), rng.uniform(12.5, 16.5)))
        else:
            coordinates.append((rng.uniform(-90, 90), rng.uniform(-360, 360)))
    rows = []
    for i, (lat, lon) in enumerate(coordinates):
        lat_form = None if i % 3 == 0 else i % len(FORMS)
        lon_form = None if i % 4 == 1 else (i * 7) % len(FORMS)
        lat_text, lat_exact = coordinate_text(lat, "lat", lat_form)
        lon_text, lon_exact = coordinate_text(lon, "lon", lon_form)
        height = round(rng.uniform(-400, 4000), 3)
        rows.append((f"P{i}", lat_text, lon_text, lat_exact, lon_exact, height))
    return rows


def csv_field(text):
    return '"' + text.replace('"', '""') + '"' if any(c in text for c in ',"') else text


def write_csv(path, rows, height_name):
    with open(path, "w", encoding="utf-8", newline="") as out:
        out.write(f"Name,Latitude,Longitude,{height_name}\r\n")
        for name, lat, lon, _, _, height in rows:
            out.write(f"{name},{csv_field(lat)},{csv_field(lon)},{height}\r\n")


# --- The front ends ----------------------------------------------------------


class Checks:
    def __init__(self):
        self.failures = []
        self.compared = 0

    def equal(self, what, got, expected):
        self.compared += 1
        if got != expected:
            self.failures.append(f"{what}: {got!r}, expected {expected!r}")


def run_batch(batch, args):
    done = subprocess.run([batch, "--quiet", *args], capture_output=True, text=True)
    if done.returncode != 0:
        raise SystemExit(f"FAIL: quorvel-batch {' '.join(args)}: {done.returncode}\n{done.stderr}")


def fixed(value):
    """value as the roads write it: to DECIMALS, a tie away from zero."""
    if value is None or math.isnan(value):
        return ""
    return str(Decimal(value).quantize(Decimal(1).scaleb(-DECIMALS), rounding=ROUND_HALF_UP))


def as_json(text):
    return float(text) if text else None


def csv_columns(path):
    with open(path, encoding="utf-8") as result:
        lines = result.read().splitlines()
    # The last two fields are never quoted: N and the converted height.
    return [line.rsplit(",", 2)[1:] for line in lines[1:]]


class Server:
    def __init__(self, serve, grids, folder):
        self.log = open(os.path.join(folder, "serve.log"), "w")
        self.process = subprocess.Popen(
            [serve, "--port", "0", *[f"{name}={path}" for name, path in grids.items()]],
            stdout=subprocess.PIPE, stderr=self.log, text=True)
        line = self.process.stdout.readline()
        if "http://127.0.0.1:" not in line:
            raise SystemExit(f"FAIL: quorvel-serve did not start: {line!r}")
        port = int(line.split("http://127.0.0.1:")[1].split("/")[0])
        self.connection = http.client.HTTPConnection("127.0.0.1", port, timeout=60)

    def request(self, method, target, body=None):
        self.connection.request(method, target, body=body)
        answer = self.connection.getresponse()
        return answer.status, answer.read()

    def close(self):
        self.connection.close()
        self.process.terminate()
        self.process.wait(timeout=30)
        self.log.close()


def check_out_of_range(batch, server, grid_path, folder, checks):
    """A coordinate beyond ±90° or ±360° is refused alike: by the batch
    command and the service with its line or field, by quorvel.degrees, and
    in Python's arrays as NaN with a warning, or raised with errors="raise"."""
    import warnings
    for lat, lon in (("95", "15"), ("46", "1e6"), ("-90.5", "0")):
        where = f"lat {lat}, lon {lon}"
        path = os.path.join(folder, "far.csv")
        with open(path, "w") as out:
            out.write(f"Name,Lat,Lon\nA,{lat},{lon}\n")
        done = subprocess.run([batch, "--quiet", "--in", "csv", grid_path, path, "-"],
                              capture_output=True, text=True)
        checks.equal(f"{where}: quorvel-batch", (done.returncode, "line 2, column" in done.stderr),
                     (1, True))
        query = urllib.parse.urlencode({"grid": "global", "lat": lat, "lon": lon})
        checks.equal(f"{where}: GET /v1/value", server.request("GET", "/v1/value?" + query)[0],
                     400)
        with open(path, "rb") as body:
            status, _ = server.request("POST", "/v1/points?grid=global&in=csv", body.read())
        checks.equal(f"{where}: POST /v1/points", status, 400)
        for text, axis in ((lat, "lat"), (lon, "lon")):
            if abs(float(text)) > (90 if axis == "lat" else 360):
                try:
                    quorvel.degrees([text], axis)
                    checks.failures.append(f"{where}: quorvel.degrees took {text}")
                except ValueError:
                    checks.compared += 1
        grid = quorvel.Grid(grid_path)
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            value = grid.interpolate([float(lat)], [float(lon)])
        checks.equal(f"{where}: Grid.interpolate", (bool(np.isnan(value[0])), [
            w.category.__name__ for w in caught]), (True, ["OutOfRangeWarning"]))
        try:
            grid.to_orthometric([float(lat)], [float(lon)], [100.0], errors="raise")
            checks.failures.append(f"{where}: to_orthometric with errors='raise' took it")
        except ValueError:
            checks.compared += 1


def main():
    batch, serve, source_dir = sys.argv[1:4]
    rows = point_table(int(os.environ.get("QUORVEL_SAME_POINTS", "2000")))
    checks = Checks()
    with tempfile.TemporaryDirectory() as folder:
        grids = {"global": os.path.join(folder, "global.gtx"),
                 "regional": os.path.join(source_dir, "examples", "grid.txt")}
        write_global_gtx(grids["global"])
        inputs = {"h": os.path.join(folder, "h.csv"), "H": os.path.join(folder, "H.csv")}
        write_csv(inputs["h"], rows, "h")
        write_csv(inputs["H"], rows, "H")

        # Every coordinate text read as the degrees it says.
        lat = quorvel.degrees([row[1] for row in rows], "lat")
        lon = quorvel.degrees([row[2] for row in rows], "lon")
        for row, la, lo in zip(rows, lat, lon):
            for text, read, exact in ((row[1], la, row[3]), (row[2], lo, row[4])):
                checks.compared += 1
                if abs(Decimal(float(read)) - exact) > Decimal("1e-12"):
                    checks.failures.append(f"{text!r} read as {read!r}, not {exact}")
        height = np.array([row[5] for row in rows])

        # xyz takes the degrees as the CSV road read them, written exactly.
        xyz = os.path.join(folder, "points.xyz")
        with open(xyz, "w") as out:
            for la, lo, h in zip(lat, lon, height):
                out.write(f"{lo!r} {la!r} {h!r}\n")

        server = Server(serve, grids, folder)
        try:
            for grid_name, grid_path in grids.items():
                grid = quorvel.Grid(grid_path)
                for method in METHODS:
                    where = f"{grid_name}, {method}"
                    N = grid.interpolate(lat, lon, method=method)
                    H = grid.to_orthometric(lat, lon, height, method=method)
                    h = grid.to_ellipsoidal(lat, lon, height, method=method)
                    # Written into the height's own array, as into a new one.
                    for convert, expected in ((grid.to_orthometric, H), (grid.to_ellipsoidal, h)):
                        into = height.copy()
                        convert(lat, lon, into, method=method, out=into)
                        for row, got, want in zip(rows, into, expected):
                            checks.equal(f"{where}: {row[0]} {convert.__name__} with out= its "
                                         "height", fixed(got), fixed(want))
                    python = {"h": [(fixed(n), fixed(v)) for n, v in zip(N, H)],
                              "H": [(fixed(n), fixed(v)) for n, v in zip(N, h)]}

                    for kind, conversion in (("h", "--to-orthometric"), ("H", "--to-ellipsoidal")):
                        options = ["--in", "csv", "--method", method, "--decimals", str(DECIMALS),
                                   conversion]
                        result = os.path.join(folder, f"{kind}.out.csv")
                        run_batch(batch, [*options, grid_path, inputs[kind], result])
                        for row, got, expected in zip(rows, csv_columns(result), python[kind]):
                            checks.equal(f"{where}: {row[0]} CSV {kind} against Python",
                                         tuple(got), expected)

                        # The service's body road: the batch command's bytes.
                        query = urllib.parse.urlencode(
                            {"grid": grid_name, "in": "csv", "method": method,
                             "decimals": DECIMALS, conversion[2:]: ""})
                        with open(inputs[kind], "rb") as body:
                            status, answer = server.request("POST", "/v1/points?" + query,
                                                            body.read())
                        with open(result, "rb") as expected:
                            checks.equal(f"{where}: POST /v1/points {kind}", (status, answer),
                                         (200, expected.read()))

                    result = os.path.join(folder, "out.xyz")
                    run_batch(batch, ["--in", "xyz", "--method", method, "--decimals",
                                      str(DECIMALS), grid_path, xyz, result])
                    with open(result) as lines:
                        for row, line, n in zip(rows, lines, N):
                            got = line.split()[3]
                            checks.equal(f"{where}: {row[0]} xyz against Python",
                                         got, fixed(n) if not math.isnan(n) else "NaN")

                    for row, n, la, lo, converted in zip(rows, N, lat, lon, H):
                        query = urllib.parse.urlencode(
                            {"grid": grid_name, "lat": row[1], "lon": row[2], "method": method,
                             "h": repr(row[5]), "decimals": DECIMALS})
                        status, answer = server.request("GET", "/v1/value?" + query)
                        if status != 200:
                            checks.failures.append(f"{where}: GET {query}: {status} {answer!r}")
                            continue
                        value = json.loads(answer)
                        checks.equal(f"{where}: {row[0]} GET's coordinates", (value["lat"],
                                     value["lon"]), (float(la), float(lo)))
                        # The service gives the number the CSV road writes.
                        checks.equal(f"{where}: {row[0]} GET's N and H",
                                     (value["N"], value["H"]),
                                     (as_json(fixed(n)), as_json(fixed(converted))))
            check_out_of_range(batch, server, grids["global"], folder, checks)
        finally:
            server.close()

    for failure in checks.failures[:40]:
        print("FAIL:", failure)
    if checks.failures:
        print(f"{len(checks.failures)} of {checks.compared} comparisons differ")
        return 1
    print(f"{len(rows)} points, {checks.compared} comparisons, every front end alike")
    return 0


if __name__ == "__main__":
    sys.exit(main())
