"""examples/dask_points.py on a local cluster: every row with the N and H
that quorvel-batch --in csv --to-orthometric gives it."""
import os
import subprocess
import sys

import numpy as np
import pandas as pd

BATCH = os.environ["QUORVEL_BATCH"]
EXAMPLES = os.path.join(os.path.dirname(__file__), "..", "..", "examples")


def test_the_dask_example_adds_what_the_batch_command_adds(tmp_path):
    rng = np.random.default_rng(11)
    points = pd.DataFrame({
        "Name": ["P%04d" % k for k in range(5000)],
        "Latitude": rng.uniform(44.8, 47.2, 5000).round(7),
        "Longitude": rng.uniform(12.8, 16.2, 5000).round(7),
        "Ellipsoidal height": rng.uniform(0, 2000, 5000).round(3),
    })
    source = tmp_path / "points.csv"
    points.to_csv(source, index=False)
    grid = os.path.join(EXAMPLES, "grid.txt")
    result = tmp_path / "heights.csv"
    subprocess.run([sys.executable, os.path.join(EXAMPLES, "dask_points.py"), grid, str(source),
                    str(result), "--workers", "2"], check=True, capture_output=True)
    ours = pd.read_csv(result)
    assert list(ours["Name"]) == list(points["Name"])  # every row, in order
    batch = subprocess.run([BATCH, "--in", "csv", "--to-orthometric", "--decimals", "9", "-q",
                            grid, str(source), "-"], check=True, capture_output=True,
                           text=True).stdout
    expected = pd.read_csv(pd.io.common.StringIO(batch))
    assert ours["N"].isna().sum() > 0  # points outside the grid keep their rows
    np.testing.assert_allclose(ours["N"], expected["N"], atol=1e-8, equal_nan=True)
    np.testing.assert_allclose(ours["H"], expected["H"], atol=1e-8, equal_nan=True)


def test_the_dask_example_reads_d_m_s_and_rows_without_a_latitude(tmp_path):
    survey = os.path.join(EXAMPLES, "survey.csv")
    grid = os.path.join(EXAMPLES, "grid.txt")
    lines = open(survey, encoding="utf-8").read().splitlines(keepends=True)
    # The second point's latitude left empty.
    fields = lines[2].split(",")
    lines[2] = ",".join([fields[0], ""] + fields[2:])
    source = tmp_path / "survey.csv"
    source.write_text("".join(lines), encoding="utf-8")
    result = tmp_path / "heights.csv"
    subprocess.run([sys.executable, os.path.join(EXAMPLES, "dask_points.py"), grid, str(source),
                    str(result), "--workers", "1"], check=True, capture_output=True)
    ours = pd.read_csv(result)
    batch = subprocess.run([BATCH, "--in", "csv", "--to-orthometric", "--decimals", "9", "-q",
                            grid, survey, "-"], check=True, capture_output=True,
                           text=True).stdout
    expected = pd.read_csv(pd.io.common.StringIO(batch))
    assert len(ours) == len(expected) and np.isnan(ours["N"][1])
    keep = ours.index != 1
    assert not ours["N"][keep].isna().all()
    np.testing.assert_allclose(ours["N"][keep], expected["N"][keep], atol=1e-8, equal_nan=True)
