"""What a Python user expects of the module: paths of every kind, pickling,
masked arrays, pandas and xarray in and out, the grid's nodes as arrays, and
point files and coordinate text read by the batch command's rules."""
import builtins
import os
import pathlib
import pickle
import struct

import numpy as np
import pandas as pd
import pytest

import quorvel

EXAMPLES = os.path.join(os.path.dirname(__file__), "..", "..", "examples")
TEXT_GRID = os.path.join(EXAMPLES, "grid.txt")
LAT, LON = 45.5, 15.25


@pytest.fixture(scope="module")
def grid():
    return quorvel.Grid(TEXT_GRID)


def test_paths_of_every_kind_and_pickling_by_path(grid, tmp_path, monkeypatch):
    inside = grid.interpolate(LAT, LON)
    for path in (pathlib.Path(TEXT_GRID), os.fsencode(TEXT_GRID)):
        assert quorvel.Grid(path).interpolate(LAT, LON) == inside
    # A grid opened by a relative name unpickles in another folder as itself.
    monkeypatch.chdir(EXAMPLES)
    relative = quorvel.Grid("grid.txt")
    shipped = pickle.dumps(relative)
    monkeypatch.chdir(tmp_path)
    back = pickle.loads(shipped)
    assert back.path == "grid.txt" and repr(back) == "quorvel.Grid('grid.txt')"
    assert back.interpolate(LAT, LON) == inside


def _grid_text(value):
    """A 2 x 2 text grid of one value, 45N to 46N and 15E to 16E."""
    return "45 46 15 16 1 1\n%s %s\n%s %s\n" % ((value,) * 4)


def _changed_in_place(path):
    path.write_text(_grid_text(2.0))


def _changed_keeping_size_and_time(path):
    times = os.stat(path)
    path.write_text(_grid_text(3.0))  # as long as 1.0's
    os.utime(path, ns=(times.st_atime_ns, times.st_mtime_ns))


def _moved_away(path):
    path.rename(path.with_name("elsewhere.txt"))


def _left_alone(path):
    pass


def _copied_anew(path):
    """The same bytes written again later, as a copy on another machine is."""
    text = path.read_text()
    path.unlink()
    path.write_text(text)
    os.utime(path, (1, 1))


# (what is done to the file after the Grid was opened in its folder, what
# the Grid unpickled in another folder, beside a grid.txt of another value,
# gives: a value, or the name of the exception its use raises)
AFTER_PICKLING = [
    ("left alone", _left_alone, 1.0),
    ("the same bytes copied anew", _copied_anew, 1.0),
    ("another grid written in its place", _changed_in_place, "GridChangedError"),
    ("another grid of its size and time", _changed_keeping_size_and_time, "GridChangedError"),
    ("moved away", _moved_away, "FileNotFoundError"),
]


@pytest.mark.parametrize("what, done, gives", AFTER_PICKLING, ids=[c[0] for c in AFTER_PICKLING])
def test_an_unpickled_grid_is_the_file_it_was_opened_from_or_says_why_not(tmp_path, monkeypatch,
                                                                           what, done, gives):
    (tmp_path / "here").mkdir()
    (tmp_path / "there").mkdir()
    (tmp_path / "here" / "grid.txt").write_text(_grid_text(1.0))
    (tmp_path / "there" / "grid.txt").write_text(_grid_text(9.0))
    monkeypatch.chdir(tmp_path / "here")
    opened = quorvel.Grid("grid.txt")
    # Pickled from another folder: the path is the one resolved when it opened.
    monkeypatch.chdir(tmp_path / "there")
    shipped = pickle.dumps(opened)
    done(tmp_path / "here" / "grid.txt")
    back = pickle.loads(shipped)
    if not isinstance(gives, str):
        assert back.interpolate(45.5, 15.5) == gives and back.path == "grid.txt"
        return
    gives = getattr(quorvel, gives, None) or getattr(builtins, gives)
    absolute = str(tmp_path / "here" / "grid.txt")
    assert absolute in repr(back)
    for use in (lambda: back.interpolate(45.5, 15.5), lambda: back.info, lambda: back.values):
        with pytest.raises(gives) as raised:
            use()
        assert absolute in str(raised.value)
    # The error travels back from another process as itself.
    again = pickle.loads(pickle.dumps(raised.value))
    assert type(again) is gives and str(again) == str(raised.value)
    # Pickled again, it is the file it was first opened from that counts.
    assert type(pickle.loads(pickle.dumps(back))) is quorvel.Grid


def _value_at_a_point(grid):
    return grid.interpolate(45.5, 15.5)


def test_a_pool_reports_a_grid_file_gone_from_its_workers(tmp_path):
    import multiprocessing

    path = tmp_path / "grid.txt"
    path.write_text(_grid_text(1.0))
    grid = quorvel.Grid(path)
    with multiprocessing.get_context("spawn").Pool(1) as pool:
        assert pool.map_async(_value_at_a_point, [grid]).get(timeout=120) == [1.0]
        path.unlink()
        pending = pool.map_async(_value_at_a_point, [grid])
        # (The timeout is what a hang would meet; a report comes at once.)
        with pytest.raises(FileNotFoundError, match="grid.txt"):
            pending.get(timeout=120)


def test_results_take_the_form_the_points_came_in(grid):
    inside = grid.interpolate(LAT, LON)
    # Masked points give masked values, the others theirs.
    lat = np.ma.masked_array([LAT, LAT, LAT], mask=[False, True, False])
    values = grid.interpolate(lat, LON)
    assert isinstance(values, np.ma.MaskedArray)
    assert list(values.mask) == [False, True, False] and values[0] == inside
    # A Series keeps its index; a DataArray its coordinates.
    series = pd.Series([LAT, LAT], index=["a", "b"])
    values = grid.to_orthometric(series, LON, 100.0)
    assert isinstance(values, pd.Series) and list(values.index) == ["a", "b"]
    assert values["b"] == 100.0 - inside
    xr = pytest.importorskip("xarray")
    lats = xr.DataArray([LAT, LAT + 0.1], dims="lat", coords={"lat": [LAT, LAT + 0.1]})
    lons = xr.DataArray([LON, LON + 0.1, LON + 0.2], dims="lon", coords={"lon": [1, 2, 3]})
    values = grid.interpolate(lats, lons)
    assert values.dims == ("lat", "lon") and values.shape == (2, 3)
    assert list(values["lon"].values) == [1, 2, 3] and values[0, 0] == inside
    # A result written into out is out itself.
    out = np.empty(2)
    assert grid.interpolate([LAT, LAT], LON, out=out) is out and out[1] == inside


def _points_inside(count=7):
    """lat, lon and h of points inside the example grid."""
    rng = np.random.default_rng(11)
    return (rng.uniform(45.1, 46.9, count), rng.uniform(13.1, 15.9, count),
            rng.uniform(100, 400, count))


def _laid(values, how):
    """An argument of the values and an out= over its memory, laid as told."""
    if how == "on it":
        return values, values
    if how in ("one place on", "one place back"):  # a buffer one longer, out shifted in it
        by = 1 if how == "one place on" else -1
        buffer = np.zeros(values.size + 1)
        start = max(-by, 0)
        buffer[start:start + values.size] = values
        return buffer[start:start + values.size], buffer[start + by:start + by + values.size]
    if how == "read backwards":
        return values[::-1], values
    if how == "a Series' values":
        series = pd.Series(values, copy=False)
        return series, series.to_numpy()
    if how == "a masked array's data":
        return np.ma.masked_array(values, mask=np.zeros(values.size, bool)), values
    raise AssertionError(how)


# (method, the argument out= lies over, how)
OVERLAPPING_OUT = [
    ("interpolate", "lat", "on it"),
    ("interpolate", "lon", "on it"),
    ("interpolate", "lat", "one place on"),
    ("interpolate", "lat", "one place back"),
    ("to_orthometric", "h", "on it"),
    ("to_ellipsoidal", "h", "on it"),
    ("to_orthometric", "lat", "on it"),
    ("to_orthometric", "h", "one place on"),
    ("to_orthometric", "h", "one place back"),
    ("to_orthometric", "h", "read backwards"),
    ("to_orthometric", "h", "a Series' values"),
    ("to_orthometric", "h", "a masked array's data"),
]


@pytest.mark.parametrize("method, over, how", OVERLAPPING_OUT,
                         ids=[" ".join(c) for c in OVERLAPPING_OUT])
def test_an_out_that_overlaps_an_input_gives_the_values_of_one_that_does_not(grid, method, over,
                                                                              how):
    points = dict(zip(["lat", "lon", "h"], _points_inside()))
    points[over], out = _laid(points[over], how)
    arguments = [points["lat"], points["lon"]] + ([] if method == "interpolate" else [points["h"]])
    apart = [np.ma.getdata(a) if np.ma.isMaskedArray(a) else np.asarray(a) for a in arguments]
    assert any(np.shares_memory(out, a) for a in apart)
    expected = getattr(grid, method)(*[a.copy() for a in apart])
    assert not np.isnan(expected).any()
    written = getattr(grid, method)(*arguments, out=out)
    np.testing.assert_array_equal(out, expected)
    np.testing.assert_array_equal(np.ma.getdata(np.asarray(written)), expected)


# (what, lat, lon, h): Series whose indexes differ
UNALIKE_INDEXES = [
    ("the same labels in another order", pd.Series([45.5, 46.5], index=["a", "b"]),
     pd.Series([14.0, 15.25], index=["b", "a"]), 100.0),
    ("labels in part the same", pd.Series([45.5, 46.5, 45.25], index=[1, 2, 3]),
     pd.Series([15.25, 14.0, 13.5], index=[2, 3, 4]), 100.0),
    ("the height's labels in another order", pd.Series([45.5, 46.5], index=["a", "b"]),
     pd.Series([15.25, 14.0], index=["a", "b"]), pd.Series([200.0, 100.0], index=["b", "a"])),
    ("numbers and a range", pd.Series([45.5, 46.5, 45.75]), pd.Series([15.25, 14.0], index=[2, 0]),
     pd.Series([1.0, 2.0, 3.0], index=[10, 11, 12])),
]


@pytest.mark.parametrize("what, lat, lon, h", UNALIKE_INDEXES, ids=[c[0] for c in UNALIKE_INDEXES])
def test_series_with_unalike_indexes_meet_by_label_as_pandas_arithmetic_has_them(grid, what, lat,
                                                                                 lon, h):
    def at(given, label):
        return given.get(label, np.nan) if isinstance(given, pd.Series) else given

    def n(label):
        return grid.interpolate(at(lat, label), at(lon, label))

    values = grid.interpolate(lat, lon)
    heights = grid.to_orthometric(lat, lon, h)
    # pandas' own alignment: its index is the result's
    pd.testing.assert_index_equal(values.index, (lat + lon).index)
    pd.testing.assert_index_equal(heights.index, (lat + lon + h).index)
    for label in values.index:
        np.testing.assert_equal(values[label], n(label))
    for label in heights.index:
        np.testing.assert_equal(heights[label], at(h, label) - n(label))
    assert values.notna().any()


def test_series_with_repeated_labels_meet_as_pandas_has_them_and_unalignable_ones_are_refused(grid):
    lat = pd.Series([45.5, 46.5], index=["a", "a"])
    lon = pd.Series([15.25, 14.0], index=["a", "b"])
    values = grid.interpolate(lat, lon)
    pd.testing.assert_index_equal(values.index, (lat + lon).index)  # a, a, b
    expected = [grid.interpolate(45.5, 15.25), grid.interpolate(46.5, 15.25), np.nan]
    np.testing.assert_array_equal(values.to_numpy(), expected)
    heights = grid.to_ellipsoidal(lat, lon, pd.Series([1.0, 2.0], index=["b", "a"]))
    pd.testing.assert_index_equal(heights.index, values.index)
    np.testing.assert_array_equal(heights.to_numpy(), values.to_numpy() + [2.0, 2.0, 1.0])
    # Times with a zone and without: pandas joins no such indexes.
    aware = pd.Series([45.5], index=pd.DatetimeIndex(["2026-01-01"], tz="UTC"))
    naive = pd.Series([15.25], index=pd.DatetimeIndex(["2026-01-01"]))
    with pytest.raises(ValueError) as refused:
        grid.interpolate(aware, naive)
    words = str(refused.value)
    assert "lat's index" in words and "lon's index" in words and "UTC" in words


def test_the_nodes_as_read_only_arrays(grid, tmp_path):
    values = grid.values
    assert values.dtype == np.float32 and values.shape == (len(grid.latitudes), len(grid.longitudes))
    assert np.shares_memory(values, grid.values)  # the grid's own memory
    with pytest.raises(ValueError):
        values[0, 0] = 1
    info = grid.info
    assert grid.latitudes[0] == info["south"] and grid.latitudes[-1] == info["north"]
    assert grid.longitudes[0] == info["west"] and grid.longitudes[-1] == info["east"]
    # Each node is the value looked up at its place.
    lat, lon = np.meshgrid(grid.latitudes, grid.longitudes, indexing="ij")
    np.testing.assert_array_equal(grid.interpolate(lat, lon), values)
    # A GTX file's bytes as floats, its mark for no data as NaN.
    gtx = tmp_path / "holed.gtx"
    nodes = np.arange(6, dtype=">f4").reshape(2, 3)
    nodes[1, 2] = -88.8888
    gtx.write_bytes(np.array([40, 10, 1, 1], ">f8").tobytes() + np.array([2, 3], ">i4").tobytes()
                    + nodes.tobytes())
    holed = quorvel.Grid(gtx)
    assert np.isnan(holed.values[1, 2]) and holed.values[1, 1] == 4
    xr = pytest.importorskip("xarray")
    array = grid.to_xarray()
    assert array.dims == ("lat", "lon")
    assert array.sel(lat=info["south"], lon=info["west"]) == values[0, 0]


def test_coordinate_text_and_point_files_by_the_batch_commands_rules(tmp_path):
    assert quorvel.degrees("46°30'00\"S", "lat") == -46.5
    texts = pd.Series(["46 30 0 N", "", None, "14.25"], index=[3, 4, 5, 6])
    values = quorvel.degrees(texts, "lat")
    assert list(values.index) == [3, 4, 5, 6] and values[3] == 46.5 and values[6] == 14.25
    assert values[[4, 5]].isna().all()
    with pytest.raises(ValueError, match="46d70m"):
        quorvel.degrees(["46d70m"], "lat")
    with pytest.raises(ValueError, match="axis"):
        quorvel.degrees("46", "latitude")

    survey = quorvel.read_points(os.path.join(EXAMPLES, "survey.csv"))
    assert survey.columns[:3].tolist() == ["Name", "Latitude", "Longitude"]
    assert survey["Latitude"].dtype == np.float64 and survey["Latitude"][0] == 45.5
    assert survey["Name"][0] == "GNSS-001" and survey["Note"][0] == "bolt on the bridge, north side"

    points = tmp_path / "points.xyz"
    points.write_text("# lon lat h\n15.25 45.5 100\n\n15:15:00E 46.5 3\n")
    table = quorvel.read_points(points)
    assert table.columns.tolist() == ["lon", "lat", "h"] and len(table) == 2
    broken = tmp_path / "broken.csv"
    broken.write_text("Name;Lat;Lon\nA;46.5;15.25\nB;46d70m;15\n")
    with pytest.raises(ValueError, match="broken.csv line 3: Lat"):
        quorvel.read_points(broken)
    with pytest.raises(ValueError, match="layout"):
        quorvel.read_points(tmp_path / "points.dat")


# A Ctrl-Z and cct's time column, as quorvel-batch reads them: (file, its
# bytes, the rows read or the line refused).
CTRL_Z_AND_TIMES = [
    ("end.csv", b"Name,lat,lon\r\nA,46,15\r\n\x1a\r\n\r\n", 1),
    ("end.xyz", b"15 46 1\n16 46 2\x1a\n", 2),
    ("data after.csv", b"Name,lat,lon\nA,46,15\n\x1ax\nB,47,15\n", "line 3: a Ctrl-Z"),
    ("data after.xyz", b"15 46 1\n16 46\x1a2\n", "line 2: a Ctrl-Z"),
    ("times.xyz", b"15 46 100 2020.5\n15.5 46.5 200 2021\n", 2),
]


@pytest.mark.parametrize("name, data, reads", CTRL_Z_AND_TIMES, ids=[c[0] for c in CTRL_Z_AND_TIMES])
def test_read_points_takes_a_ctrl_z_and_times_as_the_batch_command_does(tmp_path, name, data,
                                                                         reads):
    path = tmp_path / name
    path.write_bytes(data)
    if isinstance(reads, str):
        with pytest.raises(ValueError, match=reads):
            quorvel.read_points(path)
        return
    table = quorvel.read_points(path)
    assert len(table) == reads
    if name == "times.xyz":
        assert table.columns.tolist() == ["lon", "lat", "h", "t"]
        assert table["t"].tolist() == ["2020.5", "2021"] and table["h"].dtype == np.float64


CTRL_C = """
import os, signal, sys, threading, time
import numpy as np
import quorvel

grid = quorvel.Grid(sys.argv[1])
count = 10_000_000
rng = np.random.default_rng(5)
lat, lon = rng.uniform(45, 46, count), rng.uniform(15, 16, count)
out = np.full(count, -1.0)
started = threading.Event()

def interrupt():
    started.wait()
    time.sleep(0.01)  # the call has let the GIL go by now, a band or so in
    os.kill(os.getpid(), signal.SIGINT)

threading.Thread(target=interrupt).start()
try:
    started.set()
    grid.interpolate(lat, lon, method="bicubic", out=out)
    print("finished")
except KeyboardInterrupt:
    print("interrupted", int((out == -1.0).sum()))
"""


def test_ctrl_c_stops_a_long_lookup_between_bands(tmp_path):
    import subprocess
    import sys

    script = tmp_path / "ctrl_c.py"
    script.write_text(CTRL_C)
    run = subprocess.run([sys.executable, str(script), TEXT_GRID], capture_output=True, text=True,
                         env=dict(os.environ), timeout=120)
    words = run.stdout.split()
    assert words[:1] == ["interrupted"], run.stdout + run.stderr
    # The bands not begun were never written.
    assert int(words[1]) > 0


OPEN_FROM_A_PIPE = """
import os, sys, threading
import quorvel

fifo = sys.argv[1]
opened = []
reader = threading.Thread(target=lambda: opened.append(quorvel.Grid(fifo)))
reader.start()
# The grid's bytes come from this thread while the other one opens the grid:
# were the GIL held by the opening, this write would never run.
with open(fifo, "wb") as pipe:
    pipe.write(open(sys.argv[2], "rb").read())
reader.join()
print(opened[0].info["rows"])
"""


def test_a_grid_opens_with_the_gil_let_go(tmp_path):
    import subprocess
    import sys

    fifo = tmp_path / "grid.fifo"
    os.mkfifo(fifo)
    script = tmp_path / "open_from_a_pipe.py"
    script.write_text(OPEN_FROM_A_PIPE)
    run = subprocess.run([sys.executable, str(script), str(fifo), TEXT_GRID], capture_output=True,
                         text=True, env=dict(os.environ), timeout=60)
    assert run.stdout.strip() == str(quorvel.Grid(TEXT_GRID).info["rows"]), run.stderr


def _netcdf_of_steps(lats, lons, times):
    """A netCDF classic file whose variable z(time, lat, lon) holds 0, 1, 2,
    ... in order: each time step a band."""
    def word(v):
        return struct.pack(">I", v)

    def padded(b):
        return b + b"\0" * ((4 - len(b) % 4) % 4)

    def name(text):
        return word(len(text)) + padded(text.encode())

    def units(text):
        return word(0x0C) + word(1) + name("units") + word(2) + word(len(text)) + padded(
            text.encode())

    def header(first):
        nt, ny, nx = len(times), len(lats), len(lons)
        out = b"CDF\x01" + word(0) + word(0x0A) + word(3)
        out += name("time") + word(nt) + name("lat") + word(ny) + name("lon") + word(nx)
        out += word(0) + word(0) + word(0x0B) + word(4)
        at = first
        for var, dim, size, unit in (("time", 0, nt, "hours since 2000-01-01"),
                                     ("lat", 1, ny, "degrees_north"),
                                     ("lon", 2, nx, "degrees_east")):
            out += name(var) + word(1) + word(dim) + units(unit) + word(6) + word(8 * size)
            out += word(at)
            at += 8 * size
        out += name("z") + word(3) + word(0) + word(1) + word(2) + word(0) + word(0) + word(5)
        return out + word(4 * nt * ny * nx) + word(at)

    start = header(len(header(0)))
    values = struct.pack(">%dd" % (len(times) + len(lats) + len(lons)), *times, *lats, *lons)
    steps = len(times) * len(lats) * len(lons)
    return start + values + struct.pack(">%df" % steps, *range(steps))


@pytest.mark.skipif("GDAL" not in quorvel.formats, reason="netCDF is read through GDAL")
def test_a_file_of_several_bands_is_read_at_the_band_chosen_and_pickles_with_it(tmp_path):
    path = tmp_path / "steps.nc"
    # Three steps of 2 x 2 nodes: the node at 40 N 10 E is 0 + 4 (step - 1).
    path.write_bytes(_netcdf_of_steps([40, 41], [10, 11], [0, 6, 12]))
    with pytest.raises(ValueError, match=r"3 bands .*choose one, 1 to 3, with band=N"):
        quorvel.Grid(path)
    for band in (1, 2, 3):
        grid = quorvel.Grid(path, band=band)
        assert grid.interpolate(40, 10) == 4 * (band - 1)
        back = pickle.loads(pickle.dumps(grid))
        assert back.interpolate(40, 10) == 4 * (band - 1) and repr(back).endswith(f"band={band})")
    for band, error in ((4, ValueError), (-1, ValueError)):
        with pytest.raises(error, match=str(band)):
            quorvel.Grid(path, band=band)
