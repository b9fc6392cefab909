"""Inputs that once killed the interpreter or failed a whole call: each is
converted or refused with a Python exception naming the argument, never a
crash (pytest runs with faulthandler, so a crash shows where it happened)."""
import os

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
