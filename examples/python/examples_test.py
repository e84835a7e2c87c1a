"""The Python examples run as a user runs them, on work directories of qtv-makecase, and give what
the program gives: peak_of() the figures of `qtv peaks`, the drift the difference of the two
nodes' words in the results files, the Dask table the rows of `qtv peaks --json` over every
directory."""
import io
import json
import os
import pathlib
import struct
import subprocess
import sys

import numpy as np
import pandas
import pytest

import qtv
from storey_drift import peak_of

HERE = pathlib.Path(__file__).parent
QTV = os.environ["QTV_PROGRAM"]
MAKECASE = os.environ["QTV_MAKECASE"]


def make_case(folder, nodes=8, dof=2, duration="0.3", seed=None):
    """A work directory of qtv-makecase; with a seed, its results words made random and different
    from any other seed's, one in fifty NaN."""
    subprocess.run([MAKECASE, "--out", str(folder), "--nodes", str(nodes), "--dof", str(dof), "--duration", duration],
                   check=True, capture_output=True)
    if seed is not None:
        rng = np.random.default_rng(seed)
        for name in ("u01.unf", "u2.unf"):
            words = rng.standard_normal((folder / name).stat().st_size // 4).astype("<f4")
            words[rng.choice(len(words), size=len(words) // 50, replace=False)] = np.nan
            words.tofile(folder / name)
    return folder


def displacements(folder, node, direction):
    """The steps, DT and a node's displacement words in a direction, read from u01.unf as numpy
    reads it: the record of node k at step s is s * nodes + k, 8 words per degree of freedom."""
    run = qtv.open(folder)
    words = np.fromfile(folder / "u01.unf", dtype="<f4").reshape(-1, run.nodes, 8 * run.dof)[:run.steps]
    return np.arange(run.steps), run.dt, words[:, node - 1, "xyz".index(direction)]


def run_example(name, *arguments):
    environment = dict(os.environ, MPLBACKEND="Agg")
    return subprocess.run([sys.executable, str(HERE / name), *map(str, arguments)], env=environment, check=True,
                          capture_output=True, text=True).stdout


NAN, INF = np.float32("nan"), np.float32("inf")


@pytest.mark.parametrize("values, expected", [
    ([1, -3, 3, 2], {"max": 3, "max_time": 0.2, "min": -3, "min_time": 0.1, "peak": 3, "peak_time": 0.1,
                     "not_finite": 0}),
    ([NAN, 2, -INF, -2], {"max": 2, "max_time": 0.1, "min": -2, "min_time": 0.3, "peak": 2, "peak_time": 0.1,
                          "not_finite": 2}),
    ([NAN, INF, NAN, NAN], {"max": None, "max_time": None, "min": None, "peak": None, "rms": None, "not_finite": 4}),
], ids=["first-of-equal-peaks", "not-finite-apart", "none-finite"])
def test_peak_of_takes_the_first_step_and_counts_what_is_not_finite_apart(values, expected):
    row = peak_of(np.arange(4), np.array(values, dtype=np.float32), 0.1)
    assert row["steps"] == 4
    assert {key: row[key] for key in expected} == expected


def test_peak_of_gives_the_figures_of_qtv_peaks(tmp_path):
    folder = make_case(tmp_path / "case", seed=7)
    rows = json.loads(subprocess.run([QTV, "peaks", folder, "--nodes", "2-4", "-d", "x,y", "--json"], check=True,
                                     capture_output=True, text=True).stdout)
    assert any(row["not_finite"] for row in rows)
    for row in rows:
        step, dt, values = displacements(folder, row["node"], row["direction"])
        figures = peak_of(step, values, dt)
        assert figures == {key: row[key] for key in figures}, row


def test_the_storey_drift_example_prints_its_peak_and_draws_it(tmp_path):
    folder = make_case(tmp_path / "case", duration="1")
    picture = tmp_path / "drift.png"
    printed = run_example("storey_drift.py", folder, 3, 4, "--direction", "y", "--out", picture)

    step, dt, lower = displacements(folder, 3, "y")
    _, _, upper = displacements(folder, 4, "y")
    peak = peak_of(step, upper - lower, dt)
    assert printed == f"drift 4-3 y: peak {peak['peak']:.6g} at t = {peak['peak_time']:g} s\n"
    header = picture.read_bytes()[:24]
    assert header[:8] == b"\x89PNG\r\n\x1a\n" and header[12:16] == b"IHDR"
    width, height = struct.unpack(">II", header[16:24])
    assert width > 2 * height > 0


def test_the_dask_example_gathers_the_rows_of_every_directory(tmp_path):
    folders = [make_case(tmp_path / f"run{i:02}", seed=i) for i in range(20)]
    table_file = tmp_path / "peaks.csv"
    run_example("dask_peaks.py", *folders, "--nodes", "2-4", "--quantities", "d,a", "--directions", "x,y",
                "--drift", "3,4", "--drift", "2,6", "--workers", "2", "--out", table_file)
    table = pandas.read_csv(table_file)

    command = subprocess.run([QTV, "peaks", *folders, "--nodes", "2-4", "-q", "d,a", "-d", "x,y", "--json"],
                             check=True, capture_output=True, text=True).stdout
    expected = pandas.read_json(io.StringIO(command), orient="records", dtype=False)
    peaks = table[table["quantity"] != "drift"].drop(columns="below").reset_index(drop=True)
    pandas.testing.assert_frame_equal(peaks, expected, check_dtype=False)

    drifts = table[table["quantity"] == "drift"]
    assert len(drifts) == 20 * 2 * 2
    for row in drifts.itertuples():
        step, dt, lower = displacements(pathlib.Path(row.directory), int(row.below), row.direction)
        _, _, upper = displacements(pathlib.Path(row.directory), row.node, row.direction)
        figures = peak_of(step, upper - lower, dt)
        assert {key: getattr(row, key) for key in figures} == pytest.approx(figures, rel=0, abs=0, nan_ok=True), row
    # The directories' rows in the order given, each directory's drifts after its peaks.
    assert list(dict.fromkeys(table["directory"])) == [str(folder) for folder in folders]
