"""import quorvel against the batch command: the same values, shapes and
refusals. Run by ctest with PYTHONPATH at the built module and QUORVEL_BATCH
naming the built quorvel-batch."""
import concurrent.futures
import os
import struct
import subprocess
import sys

import numpy as np
import pytest

import quorvel

BATCH = os.environ["QUORVEL_BATCH"]
EXAMPLES = os.path.join(os.path.dirname(__file__), "..", "..", "examples")
TEXT_GRID = os.path.join(EXAMPLES, "grid.txt")


@pytest.fixture
def gtx(tmp_path):
    """A 5 x 8 GTX grid, 40N to 44N and 10E to 17E, with one node without data."""
    values = np.arange(40, dtype=np.float64).reshape(5, 8) * 1.5 - 7
    values[2, 3] = -88.8888  # the GTX mark for no data
    path = tmp_path / "small.gtx"
    path.write_bytes(struct.pack(">4d2i", 40, 10, 1, 1, 5, 8) + values.astype(">f4").tobytes())
    return str(path)


def batch_values(grid, lat, lon, tmp_path, method="bilinear"):
    """The values quorvel-batch --in xyz writes for the points, NaN for none."""
    points = tmp_path / "points.xyz"
    points.write_text("".join("%r %r\n" % (x, y) for y, x in zip(lat, lon)))
    out = subprocess.run([BATCH, "--in", "xyz", "--decimals", "12", "-q", "--method", method, grid,
                          str(points), "-"], check=True, capture_output=True, text=True).stdout
    return np.array([float(line.split()[2]) for line in out.splitlines()])


@pytest.mark.parametrize("grid_name", ["text", "gtx"])
@pytest.mark.parametrize("method", ["bilinear", "bicubic"])
def test_the_values_are_the_batch_commands(grid_name, method, gtx, tmp_path):
    path = TEXT_GRID if grid_name == "text" else gtx
    grid = quorvel.Grid(path)
    bounds = grid.info
    rng = np.random.default_rng(7)
    lat = rng.uniform(bounds["south"] - 0.5, bounds["north"] + 0.5, 3000)
    lon = rng.uniform(bounds["west"] - 0.5, bounds["east"] + 0.5, 3000)
    ours = grid.interpolate(lat, lon, method=method)
    assert ours.dtype == np.float64 and ours.shape == (3000,)
    expected = batch_values(path, lat, lon, tmp_path, method)
    np.testing.assert_array_equal(np.isnan(ours), np.isnan(expected))
    assert np.isnan(ours).any() and not np.isnan(ours).all()
    # The 32-bit values themselves: every one printed with 12 decimals.
    np.testing.assert_allclose(ours, expected, rtol=0, atol=1e-9)
    assert np.array_equal(ours[~np.isnan(ours)].astype(np.float32), ours[~np.isnan(ours)])


def test_info_is_what_the_batch_command_prints(gtx):
    info = quorvel.Grid(gtx).info
    printed = subprocess.run([BATCH, "--info", gtx], check=True, capture_output=True,
                             text=True).stdout
    rows = dict(line.split(None, 1) for line in printed.replace("lat step", "lat_step")
                .replace("lon step", "lon_step").replace("no data", "no_data").splitlines())
    assert info["format"] == rows["format"].strip() == "GTX"
    for key in ["south", "north", "west", "east", "lat_step", "lon_step", "minimum", "maximum"]:
        assert info[key] == pytest.approx(float(rows[key]), abs=1e-4), key
    assert (info["rows"], info["columns"], info["no_data"]) == (5, 8, 1)


def test_shapes_broadcast_and_scalars_give_floats():
    grid = quorvel.Grid(TEXT_GRID)
    value = grid.interpolate(45.5, 15.25)
    assert isinstance(value, float) and value == pytest.approx(45.079, abs=5e-4)
    lat = np.array([[45.5], [46.125], [48.2]])  # 3 x 1
    lon = [15.25, 14.5]  # a list broadcasts too
    values = grid.interpolate(lat, lon)
    assert values.shape == (3, 2)
    assert values[0, 0] == value and np.isnan(values[2]).all()
    assert grid.interpolate(np.float32(45.5), 15.25) == value
    with pytest.raises(ValueError):
        grid.interpolate(np.zeros(3), np.zeros(4))


def test_heights_both_ways_and_no_data(gtx):
    grid = quorvel.Grid(gtx)
    n = grid.interpolate(41.5, 11.5)
    assert grid.to_orthometric(41.5, 11.5, 300.0) == pytest.approx(300.0 - n, abs=1e-12)
    assert grid.to_ellipsoidal(41.5, 11.5, 300.0 - n) == pytest.approx(300.0, abs=1e-12)
    heights = np.array([100.0, 200.0])
    h = grid.to_ellipsoidal([41.5, 42.5], [11.5, 13.5], heights)  # (42.5, 13.5) by no data
    assert h[0] == pytest.approx(100.0 + n) and np.isnan(h[1])
    assert np.isnan(grid.interpolate(42, 13))  # on the node without data


def test_the_stubs_name_the_methods_and_formats_the_module_has():
    assert quorvel.methods == ("bilinear", "bicubic")
    assert quorvel.formats[:4] == ("text", "GTX", "ISG 2.0", "GeoTIFF")
    stub = open(os.path.join(os.path.dirname(quorvel.__file__), "quorvel.pyi")).read()
    assert 'Method = Literal["bilinear", "bicubic"]' in stub
    assert ", ".join(quorvel.formats) in stub
    for method in quorvel.methods:
        quorvel.Grid(TEXT_GRID).interpolate(45.5, 15.25, method=method)


TYPED_USE = """
import pickle
import warnings

import numpy as np
import numpy.typing as npt

import quorvel

grid = quorvel.Grid(GRID)
value: float = grid.interpolate(45.5, 15.25, method="bicubic", errors="raise")
lat = np.array([45.5, 46.0])
out: npt.NDArray[np.float64] = np.empty(2)
grid.to_orthometric(lat, [15.25, 14.5], 300.0, "bilinear", out)
grid.to_ellipsoidal(lat, 15.25, out, errors="nan")
rows: int = grid.info["rows"]
nodes: npt.NDArray[np.float32] = grid.values
methods: tuple[str, ...] = quorvel.methods
points = quorvel.read_points(POINTS, layout="xyz")
again: quorvel.Grid = pickle.loads(pickle.dumps(grid))
warnings.simplefilter("error", quorvel.OutOfRangeWarning)
changed: type[ValueError] = quorvel.GridChangedError
print("ran", value, rows)
"""
# (a call typed wrongly, what mypy says of it)
MISTYPED = [
    ('grid.interpolate(45.5, 15.25, method="nearest")', 'No overload variant of "interpolate"'),
    ('grid.interpolate(45.5, 15.25, errors="ignore")', 'No overload variant of "interpolate"'),
    ("quorvel.Grid(3)", '"Grid" has incompatible type "int"'),
    ('name: str = grid.info["rows"]',
     'Incompatible types in assignment (expression has type "int"'),
    ('quorvel.read_points(POINTS, layout="tsv")', 'Argument "layout" to "read_points"'),
    ("grid.to_orthometric(lat, 15.25)", 'Missing positional argument "h"'),
]


def test_mypy_finds_the_installed_stubs_and_what_they_refuse(tmp_path):
    """The module installed as the Debian package and pip install it (the
    build's python component), then Debian's mypy on a typed use of it."""
    prefix = tmp_path / "prefix"
    subprocess.run(["cmake", "--install", os.environ["QUORVEL_BUILD_DIR"], "--component", "python",
                    "--prefix", str(prefix)], check=True, capture_output=True)
    modules = list(prefix.rglob("quorvel*.so"))
    assert len(modules) == 1, modules
    site = modules[0].parent
    points = tmp_path / "points.xyz"
    points.write_text("15.25 45.5\n")
    header = "GRID = %r\nPOINTS = %r\n" % (os.path.abspath(TEXT_GRID), str(points))
    typed = tmp_path / "typed_use.py"
    typed.write_text(header + TYPED_USE)
    mistyped = tmp_path / "mistyped_use.py"
    mistyped.write_text(header + TYPED_USE + "".join(call + "\n" for call, _ in MISTYPED))
    env = dict(os.environ, PYTHONPATH=str(site), MYPYPATH="")
    # The typed use runs as written,
    run = subprocess.run([sys.executable, str(typed)], env=env, capture_output=True, text=True)
    assert run.stdout.startswith("ran"), run.stderr
    # and mypy finds the stubs where they were installed and has nothing to say of it;
    mypy = [sys.executable, "-m", "mypy", "--strict", "--no-incremental", "--cache-dir",
            str(tmp_path / "cache")]
    checked = subprocess.run(mypy + [str(typed)], env=env, capture_output=True, text=True)
    assert "No module named mypy" not in checked.stderr, \
        "Debian's mypy is not installed: python3-mypy (scripts/setup.sh)"
    assert checked.returncode == 0 and "Success" in checked.stdout, checked.stdout + checked.stderr
    # each wrongly typed call is told on its line.
    checked = subprocess.run(mypy + [str(mistyped)], env=env, capture_output=True, text=True)
    told = checked.stdout.splitlines()
    first = len((header + TYPED_USE).splitlines()) + 1
    for line, (call, words) in enumerate(MISTYPED, first):
        on_it = [said for said in told if said.startswith("%s:%d:" % (mistyped, line))]
        assert any(words in said for said in on_it), "%s: %s" % (call, checked.stdout)
    assert checked.returncode == 1, checked.stdout


def test_refusals_name_the_file_and_raise_by_kind(tmp_path):
    bad = tmp_path / "bad.txt"
    bad.write_text("45 47 13\n")
    csv = tmp_path / "points.csv"
    csv.write_text("Name,Latitude,Longitude\n")
    cases = [
        (tmp_path / "missing.gtx", FileNotFoundError, "missing.gtx: File not found"),
        (tmp_path, PermissionError, "is a folder, not a file"),
        (bad, ValueError, "bad.txt: not a valid grid file"),
        (csv, ValueError, "points.csv: not a grid file of a known format"),
    ]
    for path, error, words in cases:
        with pytest.raises(error, match=words):
            quorvel.Grid(str(path))
    with pytest.raises(ValueError, match="method"):
        quorvel.Grid(TEXT_GRID).interpolate(45.5, 15.25, method="nearest")


def test_large_arrays_on_every_core_and_shared_between_threads(gtx):
    grid = quorvel.Grid(gtx)
    rng = np.random.default_rng(3)
    lat = rng.uniform(39, 45, 200_000)
    lon = rng.uniform(9, 18, 200_000)
    whole = grid.interpolate(lat, lon)
    # In pieces too small to be cut into bands: the same bytes.
    pieces = np.concatenate([grid.interpolate(lat[k:k + 1000], lon[k:k + 1000])
                             for k in range(0, lat.size, 1000)])
    assert whole.tobytes() == pieces.tobytes()
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        results = list(pool.map(lambda _: grid.interpolate(lat, lon), range(8)))
    assert all(result.tobytes() == whole.tobytes() for result in results)
