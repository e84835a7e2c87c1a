"""histories(): the values bit for bit as the results files hold them, the times as history
files carry them, the window and the frequency as `qtv extract` takes them."""
import json

import numpy as np
import pytest

import qtv
from conftest import make_case, plant_words
from conftest import qtv as run_qtv

DIRECTIONS = "xyz"
QUANTITIES = ("displacement", "velocity", "acceleration")


def layout_words(words, nodes, record_words):
    """steps x nodes x words of a record: the record of node k at step s is s*nodes + k."""
    return words.reshape(-1, nodes, record_words)


def test_values_are_the_records_words_bit_for_bit(planted_case):
    folder, dof, u01, u2 = planted_case
    analysis = qtv.open(folder)
    directions = ",".join(DIRECTIONS[:dof])
    histories = analysis.histories(nodes="all", quantities="d,v,a", directions=directions)

    u01_records = layout_words(u01, analysis.nodes, 8 * dof)
    u2_records = layout_words(u2, analysis.nodes, 4 * dof)
    steps = analysis.steps
    assert histories.values.dtype == np.float32 and histories.values.shape == (steps, len(histories.columns))
    offered = [n for first, last in analysis.offered for n in range(first, last + 1)]
    expected_columns = [(node, q, d) for node in offered for q in QUANTITIES for d in DIRECTIONS[:dof]]
    assert histories.columns == expected_columns
    for column, (node, quantity, direction) in enumerate(histories.columns):
        d = DIRECTIONS.index(direction)
        if quantity == "acceleration":
            expected = u2_records[:steps, node - 1, d]
        else:
            expected = u01_records[:steps, node - 1, d + (dof if quantity == "velocity" else 0)]
        np.testing.assert_array_equal(histories.values[:, column].view("<u4"), expected,
                                      err_msg=str((node, quantity, direction)))
    # The planted words reached the array: the comparison saw NaNs, infinities and subnormals.
    values = histories.values
    assert np.isnan(values).any() and np.isinf(values).any()
    assert ((values != 0) & (np.abs(values) < np.finfo(np.float32).tiny)).any()


def test_times_are_the_steps_times_in_single_precision(tmp_path):
    folder = make_case(tmp_path / "case", nodes=4, dof=2, dt="0.005", duration="2")
    histories = qtv.open(folder).histories(nodes="2")
    assert histories.time.dtype == np.float32
    steps = np.arange(len(histories.time))
    np.testing.assert_array_equal(histories.time, steps.astype(np.float32) * np.float32(0.005))


def history_file(path):
    """The two fields of each line of a history file, as the numbers they read as."""
    lines = path.read_bytes().split(b"\r\n")
    assert lines[-1] == b""
    return [(float(line[:15]), float(line[15:])) for line in lines[:-1]]


def as_written(value):
    """What a finite float32 reads as in a history file: rounded to 7 significant digits from
    0.1 to 1e7, to 8 outside."""
    value = float(value)
    if value == 0:
        return 0.0
    return float(f"{value:.6e}") if 0.1 <= abs(float(f"{value:.6e}")) < 1e7 else float(f"{value:.7e}")


@pytest.mark.parametrize("window", [
    {},
    {"start": 0.25, "end": 0.75},
    {"start": "0.1", "end": "1.5", "frequency": 3},
    {"frequency": 7},
], ids=["whole", "window", "window-every-3", "every-7"])
def test_window_and_frequency_as_qtv_extract(tmp_path, window):
    folder = make_case(tmp_path / "case", nodes=6, dof=3, dt="0.01", duration="2")
    histories = qtv.open(folder).histories(nodes=[2, 5], quantities="d,v,a", directions="x,z", **window)

    options = {"start": "--start", "end": "--end", "frequency": "--every"}
    arguments = [a for key, value in window.items() for a in (options[key], value)]
    run_qtv("extract", folder, "--nodes", "2,5", "-q", "d,v,a", "-d", "x,z", "--quiet", *arguments)
    run_qtv("extract", folder, "--nodes", "2,5", "-q", "d,v,a", "-d", "x,z", "--quiet", "--format", "csv",
            "--out", tmp_path, *arguments)
    extensions = dict(zip(QUANTITIES, ("dep", "vit", "acc")))
    for column, (node, quantity, direction) in enumerate(histories.columns):
        lines = history_file(folder / f"{node}{direction}.{extensions[quantity]}")
        assert [time for time, _ in lines] == [as_written(t) for t in histories.time]
        assert [value for _, value in lines] == [as_written(v) for v in histories.values[:, column]]
    for node in (2, 5):
        csv = np.loadtxt(tmp_path / f"{node}.csv", delimiter=",", skiprows=1, dtype=str, ndmin=2)
        mine = [c for c, (n, _, _) in enumerate(histories.columns) if n == node]
        np.testing.assert_array_equal(csv[:, 1:].astype(np.float32).view("<u4"), histories.values[:, mine].view("<u4"))


def test_phase_plane_gives_displacement_and_velocity_once(tmp_path):
    folder = make_case(tmp_path / "case", nodes=4, dof=2, duration="0.2")
    analysis = qtv.open(folder)
    both = analysis.histories(nodes="2,3", quantities="p,d", directions="x,y")
    plain = analysis.histories(nodes="2,3", quantities="d,v", directions="x,y")
    assert both.columns == plain.columns == [(n, q, d) for n in (2, 3) for q in QUANTITIES[:2] for d in "xy"]
    np.testing.assert_array_equal(both.values.view("<u4"), plain.values.view("<u4"))


@pytest.mark.parametrize("dof, direction", [(1, "x"), (2, "y"), (3, "z")])
def test_without_arguments_the_command_lines_defaults(tmp_path, dof, direction):
    folder = make_case(tmp_path / "case", nodes=5, dof=dof, duration="0.1")
    analysis = qtv.open(folder)
    histories = analysis.histories()
    offered = [n for first, last in analysis.offered for n in range(first, last + 1)]
    assert histories.columns == [(node, "displacement", direction) for node in offered]
    rows = json.loads(run_qtv("peaks", folder, "--nodes", "all", "--json").stdout)
    assert [(row["node"], row["quantity"], row["direction"]) for row in rows] == histories.columns
    assert {row["steps"] for row in rows} == {len(histories.time)}


def test_description_in_words_as_info_json(tmp_path):
    folder = make_case(tmp_path / "case", nodes=13, dof=2, dt="0.005", duration="1.5")
    info = json.loads(run_qtv("info", folder, "--json").stdout)
    analysis = qtv.open(folder)
    assert (analysis.nodes, analysis.dof, analysis.dt, analysis.steps, analysis.duration) == (
        info["nodes"], info["dof"], info["dt"], info["steps"], info["duration"])
    assert (analysis.restrained, analysis.offered) == (info["restrained"], info["offered"])
    assert analysis.steps_available == analysis.steps
    with open(folder / "u2.unf", "r+b") as u2:
        u2.truncate(u2.seek(0, 2) - 1)
    assert analysis.steps_available == analysis.steps - 1


def test_pandas_and_xarray_hold_the_same_words(tmp_path):
    folder = make_case(tmp_path / "case", nodes=5, dof=3, duration="0.3")
    plant_words(folder)
    histories = qtv.open(folder).histories(nodes="3,5", quantities="v,a", directions="x,z", start=0.1, frequency=2)

    frame = histories.to_pandas()
    assert list(frame.columns) == histories.columns
    assert frame.columns.names == ["node", "quantity", "direction"]
    np.testing.assert_array_equal(frame.index.to_numpy(), histories.time)
    np.testing.assert_array_equal(frame.to_numpy().view("<u4"), histories.values.view("<u4"))
    assert np.shares_memory(frame.to_numpy(), histories.values)

    array = histories.to_xarray()
    assert array.dims == ("time", "node", "quantity", "direction")
    assert list(array.node.values) == [3, 5]
    assert list(array.quantity.values) == ["velocity", "acceleration"] and list(array.direction.values) == ["x", "z"]
    np.testing.assert_array_equal(array.step.values, histories.step)
    np.testing.assert_array_equal(array.time.values, histories.time)
    for column, (node, quantity, direction) in enumerate(histories.columns):
        picked = array.sel(node=node, quantity=quantity, direction=direction).values
        np.testing.assert_array_equal(picked.view("<u4"), histories.values[:, column].view("<u4"))
    assert np.shares_memory(array.values, histories.values)
    assert histories.step[0] == 10 and np.all(np.diff(histories.step) == 2)
