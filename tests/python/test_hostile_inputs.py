"""Inputs that once killed the interpreter or failed a whole call: each is
converted or refused with a Python exception naming the argument, never a
crash (pytest runs with faulthandler, so a crash shows where it happened)."""
import os
import struct
import warnings

import numpy as np
import pandas as pd
import pytest

import quorvel

EXAMPLES = os.path.join(os.path.dirname(__file__), "..", "..", "examples")
TEXT_GRID = os.path.join(EXAMPLES, "grid.txt")
# A point inside the example grid, and its value there.
LAT, LON = 45.5, 15.25


@pytest.fixture(scope="module")
def grid():
    return quorvel.Grid(TEXT_GRID)


@pytest.fixture(scope="module")
def survey():
    """The example survey read with pandas: its coordinates are D M S text."""
    return pd.read_csv(os.path.join(EXAMPLES, "survey.csv"))


REFUSED = [
    # (what, call, exception, words in its message)
    ("text", lambda g, s: g.interpolate(np.array(["abc"]), LON), TypeError, "lat holds text ('abc')"),
    ("D M S read by pandas", lambda g, s: g.interpolate(s["Latitude"], s["Longitude"]), TypeError,
     "lat holds text"),
    ("a text height", lambda g, s: g.to_orthometric(LAT, LON, "abc"), TypeError, "h holds text"),
    ("a text height, the other way", lambda g, s: g.to_ellipsoidal(LAT, LON, ["1", 2]), TypeError,
     "H holds text"),
    ("booleans", lambda g, s: g.interpolate(np.array([True]), LON), TypeError, "True or False"),
    ("complex numbers", lambda g, s: g.interpolate(LAT, 1j), TypeError, "lon holds complex"),
    ("dates", lambda g, s: g.interpolate(np.array(["2026-01-01"], dtype="M8[D]"), LON), TypeError,
     "dates"),
    ("a ragged list", lambda g, s: g.interpolate([[1, 2], [3]], LON), TypeError, "lat"),
    ("None", lambda g, s: g.interpolate(None, LON), TypeError, "lat is None"),
    ("a dict", lambda g, s: g.interpolate({}, LON), TypeError, "lat holds a dict"),
    ("objects that are no numbers", lambda g, s: g.interpolate(np.array([1.0, "x"], dtype=object), LON),
     TypeError, "lat holds text ('x')"),
    ("shapes that do not broadcast", lambda g, s: g.interpolate([1, 2], [1, 2, 3]), ValueError,
     "lat and lon do not broadcast together"),
    ("a broadcast larger than memory",
     lambda g, s: g.interpolate(np.zeros((10**7, 1)), np.zeros((1, 10**7))), MemoryError, "alloc"),
    ("an unknown method", lambda g, s: g.interpolate(LAT, LON, method="nearest"), ValueError,
     "bilinear or bicubic"),
    ("out of another type", lambda g, s: g.interpolate([LAT], [LON], out=np.zeros(1, "f4")),
     TypeError, "out must be"),
    ("out of another shape", lambda g, s: g.interpolate([LAT], [LON], out=np.zeros(2)), ValueError,
     "out has the shape (2,)"),
    ("a read-only out", lambda g, s: g.interpolate([LAT], [LON], out=_read_only(np.zeros(1))),
     TypeError, "out must be"),
    ("a path that is a number", lambda g, s: quorvel.Grid(3), TypeError, "os.PathLike"),
    ("a NUL in a path", lambda g, s: quorvel.Grid(TEXT_GRID + "\0.txt"), ValueError,
     "embedded null byte"),
    ("a Grid never opened", lambda g, s: quorvel.Grid.__new__(quorvel.Grid).interpolate(LAT, LON),
     ValueError, "never opened"),
]


def _read_only(array):
    array.setflags(write=False)
    return array


@pytest.mark.parametrize("what, call, error, words", REFUSED, ids=[r[0] for r in REFUSED])
def test_refused_with_a_python_exception(grid, survey, what, call, error, words):
    with pytest.raises(error) as raised:
        call(grid, survey)
    assert words in str(raised.value)


@pytest.mark.parametrize("method", quorvel.methods)
def test_missing_and_infinite_coordinates_and_heights_give_nan_in_their_place(grid, method):
    inside = grid.interpolate(LAT, LON, method=method)
    assert not np.isnan(inside)
    nan, inf = float("nan"), float("inf")
    lat = np.array([LAT, nan, LAT, inf, -inf, LAT, LAT])
    lon = np.array([LON, LON, nan, LON, LON, inf, 1e300])
    with pytest.warns(quorvel.OutOfRangeWarning, match="4 of 7 points"):  # the infinite ones
        values = grid.interpolate(lat, lon, method=method)
    assert values[0] == inside
    assert np.isnan(values[1:]).all()
    heights = grid.to_orthometric([LAT, LAT, nan], [LON, LON, LON], [100.0, nan, 100.0],
                                  method=method)
    np.testing.assert_array_equal(heights, [100.0 - inside, nan, nan])


def test_missing_values_of_pandas_and_object_arrays_give_nan(grid):
    inside = grid.interpolate(LAT, LON)
    nullable = pd.Series([LAT, pd.NA, LAT], dtype="Float64")
    np.testing.assert_array_equal(grid.interpolate(nullable, LON), [inside, np.nan, inside])
    objects = np.array([LAT, pd.NA, None, np.float32(LAT), 45], dtype=object)
    values = grid.interpolate(objects, LON)
    assert values[0] == inside and np.isnan(values[1:3]).all() and not np.isnan(values[3:]).any()
    integers = pd.Series([45, None], dtype="Int64")
    assert np.isnan(grid.interpolate(integers, LON)[1])


CALLS = {
    "interpolate": lambda g, lat, lon, **kw: g.interpolate(lat, lon, **kw),
    "to_orthometric": lambda g, lat, lon, **kw: g.to_orthometric(lat, lon, 100.0, **kw),
    "to_ellipsoidal": lambda g, lat, lon, **kw: g.to_ellipsoidal(lat, lon, 100.0, **kw),
}

# (what, lat, lon, where the first bad point is named, its words): beyond
# +-90 and +-360, as quorvel-batch refuses them
OUT_OF_RANGE = [
    ("latitude 95", 95.0, LON, "lat 95.0"),
    ("latitude -90.5", -90.5, LON, "lat -90.5"),
    ("longitude 1e6", LAT, 1e6, "lon 1000000.0"),
    ("longitude -360.5", LAT, -360.5, "lon -360.5"),
    ("an infinite latitude", float("inf"), LON, "lat inf"),
    ("the third of an array", [LAT, 46.0, 95.0, 99.0], LON, "point [2]: lat 95.0"),
    ("a longitude in a 2-D broadcast", [[LAT], [46.0]], [LON, 721.0], "point [0, 1]: lon 721.0"),
    ("a Series' label", pd.Series([LAT, 95.0], index=["a", "b"]), LON, "point [1] ('b'): lat 95.0"),
]
OUT_OF_RANGE_IDS = [c[0] for c in OUT_OF_RANGE]


@pytest.fixture(scope="module")
def global_grid(tmp_path_factory):
    """A GTX of 3 x 5 nodes around the globe, which wraps a longitude by
    whole turns."""
    path = tmp_path_factory.mktemp("global") / "global.gtx"
    nodes = np.arange(15, dtype=">f4").tobytes()
    path.write_bytes(struct.pack(">4d2i", -90, -180, 90, 90, 3, 5) + nodes)
    return quorvel.Grid(path)


@pytest.mark.parametrize("call", CALLS)
@pytest.mark.parametrize("what, lat, lon, named", OUT_OF_RANGE, ids=OUT_OF_RANGE_IDS)
def test_a_coordinate_out_of_range_raises_with_errors_raise(global_grid, call, what, lat, lon,
                                                           named):
    with pytest.raises(ValueError) as refused:
        CALLS[call](global_grid, lat, lon, errors="raise")
    assert named in str(refused.value) and "out of range" in str(refused.value)


@pytest.mark.parametrize("call", CALLS)
@pytest.mark.parametrize("what, lat, lon, named", OUT_OF_RANGE, ids=OUT_OF_RANGE_IDS)
def test_a_coordinate_out_of_range_gives_nan_with_a_warning_by_default(global_grid, call, what, lat,
                                                                      lon, named):
    bad = ~((np.abs(np.asarray(lat, float)) <= 90) & (np.abs(np.asarray(lon, float)) <= 360))
    for given in ({}, {"errors": "nan"}):
        with pytest.warns(quorvel.OutOfRangeWarning) as warned:
            values = np.asarray(CALLS[call](global_grid, lat, lon, **given))
        words = str(warned[0].message)
        assert named in words and "%d of %d point" % (bad.sum(), values.size) in words
        assert issubclass(warned[0].category, RuntimeWarning)
        bad_points = np.broadcast_to(bad, values.shape)
        # NaN there, even where a global grid would wrap the longitude round
        assert np.isnan(values[bad_points]).all() and not np.isnan(values[~bad_points]).any()
    # The warning is one a caller can make an error of.
    with warnings.catch_warnings():
        warnings.simplefilter("error", quorvel.OutOfRangeWarning)
        with pytest.raises(quorvel.OutOfRangeWarning):
            CALLS[call](global_grid, lat, lon)


@pytest.mark.parametrize("call", CALLS)
def test_the_edges_missing_and_masked_points_are_not_out_of_range(global_grid, call):
    nan = float("nan")
    lat = np.ma.masked_array([90.0, -90.0, nan, LAT, 95.0], mask=[0, 0, 0, 0, 1])
    lon = np.array([360.0, -360.0, LON, nan, 1e6])
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        values = CALLS[call](global_grid, lat, lon, errors="raise")
    assert not np.isnan(values[:2]).any() and np.isnan(values[2:4]).all() and values.mask[4]


def test_errors_is_nan_or_raise(grid):
    with pytest.raises(ValueError, match="errors"):
        grid.interpolate(LAT, LON, errors="ignore")


READ_POINTS = """
import resource, sys
import quorvel

# Bounded, so that a reader without limits fails here rather than taking the
# machine's memory.
resource.setrlimit(resource.RLIMIT_AS, (3 << 30, 3 << 30))
try:
    quorvel.read_points(sys.argv[1], layout=sys.argv[2])
    print("read")
except (ValueError, MemoryError) as error:
    print(type(error).__name__, error)
"""
MB = 1 << 20


def _file(content):
    def made(tmp_path):
        path = tmp_path / "points.txt"
        path.write_bytes(content)
        return str(path)
    return made


# (what, the file, its layout, what read_points says)
BEYOND_THE_LIMITS = [
    ("the zero device as CSV", lambda _: "/dev/zero", "csv",
     "ValueError /dev/zero: the header runs on past its first megabyte"),
    ("the zero device as xyz", lambda _: "/dev/zero", "xyz",
     "ValueError /dev/zero line 1: a row of more than 8 MB"),
    ("a header of more than a megabyte", _file(b"Lat,Lon,Name" + b"x" * MB + b"\n46,15,A\n"), "csv",
     "the header runs on past its first megabyte"),
    ("a quote never closed in the header", _file(b'Lat,Lon,"Name\n' + b"46,15,A\n" * (MB // 8)),
     "csv", "the header runs on past its first megabyte"),
    ("a field of more than a megabyte", _file(b"Lat,Lon,Name\n46,15,A\n46,15," + b"n" * (MB + 1)
                                              + b"\n"), "csv",
     "line 3: Name: a field of more than 1 MB"),
    ("a row of more than 8 MB", _file(b"Lat,Lon,Name\n46,15," + (b"n" * (MB - 1) + b",") * 9
                                      + b"\n"), "csv", "line 2: a row of more than 8 MB"),
    ("a quote never closed in a row", _file(b'Lat,Lon,Name\n46,15,"A\n' + b"46,15,B\n" * MB),
     "csv", "line 2: a row of more than 8 MB"),
    ("an xyz field of more than a megabyte", _file(b"15 46\n15 46 " + b"1" * (MB + 1) + b"\n"),
     "xyz", "line 2: a field of more than 1 MB"),
]


@pytest.mark.parametrize("what, made, layout, says", BEYOND_THE_LIMITS,
                         ids=[c[0] for c in BEYOND_THE_LIMITS])
def test_read_points_keeps_to_the_batch_commands_limits(tmp_path, what, made, layout, says):
    import subprocess
    import sys

    script = tmp_path / "read_points.py"
    script.write_text(READ_POINTS)
    run = subprocess.run([sys.executable, str(script), made(tmp_path), layout], capture_output=True,
                         text=True, env=dict(os.environ, OPENBLAS_NUM_THREADS="1"), timeout=300)
    assert says in run.stdout, run.stdout + run.stderr[-2000:]


def test_read_points_keeps_what_is_within_the_limits(tmp_path):
    path = tmp_path / "points.csv"
    name = "n" * MB  # a field of a megabyte itself
    path.write_text("Lat,Lon,Name\n46,15,%s\n\n46.5,15.5,B\n" % name)
    table = quorvel.read_points(path)
    assert table["Name"].tolist() == [name, "B"] and table["Lat"].tolist() == [46, 46.5]


CTRL_C_WHILE_READING = """
import os, resource, signal, subprocess, sys, threading
import quorvel

resource.setrlimit(resource.RLIMIT_AS, (3 << 30, 3 << 30))
# Rows without end, through a pipe: only Ctrl-C ends the reading.
rows = subprocess.Popen(["yes", "15.25 45.5 100"], stdout=subprocess.PIPE)
threading.Timer(0.5, os.kill, (os.getpid(), signal.SIGINT)).start()
try:
    quorvel.read_points("/dev/fd/%d" % rows.stdout.fileno(), layout="xyz")
    print("read")
except KeyboardInterrupt:
    print("interrupted")
except MemoryError:
    print("out of memory")
rows.kill()
"""


def test_ctrl_c_stops_read_points_on_a_file_without_end(tmp_path):
    import subprocess
    import sys

    script = tmp_path / "ctrl_c_reading.py"
    script.write_text(CTRL_C_WHILE_READING)
    run = subprocess.run([sys.executable, str(script)], capture_output=True, text=True,
                         env=dict(os.environ, OPENBLAS_NUM_THREADS="1"), timeout=300)
    assert run.stdout.split() == ["interrupted"], run.stdout + run.stderr[-2000:]
