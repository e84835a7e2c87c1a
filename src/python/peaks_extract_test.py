"""peaks() and extract(): the rows of `qtv peaks --json` and the files of `qtv extract`."""
import json

import pytest

import qtv
from conftest import make_case, plant_words
from conftest import qtv as run_qtv


@pytest.mark.parametrize("choice, options", [
    ({"nodes": "2-4", "quantities": "d,v,a", "directions": "x,y"}, ["--nodes", "2-4", "-q", "d,v,a", "-d", "x,y"]),
    ({"nodes": [3, 6], "quantities": ["a"], "start": 0.2, "end": "0.4", "frequency": 2},
     ["--nodes", "3,6", "-q", "a", "--start", "0.2", "--end", "0.4", "--every", "2"]),
    ({"nodes": "all"}, ["--nodes", "all"]),
], ids=["dva-xy", "window", "defaults"])
def test_peaks_are_the_rows_of_qtv_peaks_json(tmp_path, choice, options):
    folder = make_case(tmp_path / "case", nodes=7, dof=3, duration="0.5")
    plant_words(folder)  # NaN and infinities: counted apart, figures over the finite values
    expected = json.loads(run_qtv("peaks", folder, *options, "--json").stdout)
    rows = qtv.open(str(folder)).peaks(**choice)
    assert rows == expected
    assert any(row["not_finite"] for row in rows)
    frame = rows.to_pandas()
    assert list(frame.columns) == list(expected[0])
    assert frame.where(frame.notna(), None).to_dict("records") == expected


@pytest.mark.parametrize("format, options", [("history", []), ("csv", ["--format", "csv"])])
def test_extract_writes_the_files_of_qtv_extract(tmp_path, format, options):
    folder = make_case(tmp_path / "case", nodes=6, dof=2, duration="0.3")
    plant_words(folder)
    choice = ["--nodes", "2,4-5", "-q", "d,v,a" + (",p" if format == "history" else ""), "-d", "x,y",
              "--start", "0.05", "--every", "2"]
    (tmp_path / "command").mkdir()
    (tmp_path / "module").mkdir()
    run_qtv("extract", folder, *choice, "--quiet", "--out", tmp_path / "command", *options)
    paths = qtv.open(folder).extract(out=tmp_path / "module", format=format, nodes="2,4-5",
                                     quantities="d,v,a" + (",p" if format == "history" else ""),
                                     directions=["x", "y"], start=0.05, frequency=2)
    written = sorted(p.name for p in (tmp_path / "command").iterdir())
    assert sorted(p.name for p in (tmp_path / "module").iterdir()) == written
    assert sorted(paths) == sorted(str(tmp_path / "module" / name) for name in written)
    for name in written:
        assert (tmp_path / "module" / name).read_bytes() == (tmp_path / "command" / name).read_bytes(), name


def test_extract_into_the_work_directory_by_default(tmp_path):
    folder = make_case(tmp_path / "case", nodes=4, dof=1, duration="0.1")
    paths = qtv.open(str(folder)).extract(nodes="3", quantities="d,a")
    assert paths == [str(folder / "3x.dep"), str(folder / "3x.acc")]
    assert all((folder / name).stat().st_size > 0 for name in ("3x.dep", "3x.acc"))
