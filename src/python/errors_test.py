"""The module's errors and notices: the command line's texts, as qtv.ChoiceError, qtv.FileError
and qtv.Notice."""
import pickle
import warnings

import pytest

import qtv
from conftest import make_case
from conftest import qtv as run_qtv


@pytest.fixture
def case(tmp_path):
    return make_case(tmp_path / "case", nodes=7, dof=2, duration="0.5")


@pytest.mark.parametrize("choice, options, field", [
    ({"nodes": "0"}, ["--nodes", "0"], "nodes"),
    ({"nodes": [1]}, ["--nodes", "1"], "nodes"),  # a restrained base node
    ({"start": "abc"}, ["--start", "abc"], "start"),
    ({"end": float("nan")}, ["--end", "nan"], "end"),
    ({"start": "1e999"}, ["--start", "1e999"], "start"),
    ({"frequency": 2.5}, ["--every", "2.5"], "frequency"),
    ({"frequency": 0}, ["--every", "0"], "frequency"),
    ({"start": 0.4, "end": 0.3}, ["--start", "0.4", "--end", "0.3"], "window"),
    ({"start": 7}, ["--start", "7"], "start"),
    ({"quantities": "q"}, ["-q", "q"], "quantities"),
    ({"directions": ["z"]}, ["-d", "z"], "directions"),
])
def test_a_refused_choice_raises_choice_error_with_the_command_lines_text(case, choice, options, field):
    nodes = [] if "--nodes" in options else ["--nodes", "2"]
    result = run_qtv("extract", case, *nodes, *options, check=False)
    assert result.returncode == 2
    with pytest.raises(qtv.ChoiceError) as raised:
        qtv.open(case).histories(**{"nodes": "2", **choice})
    assert "qtv: " + str(raised.value) == result.stderr.splitlines()[0]  # then a usage line, or none
    assert raised.value.field == field
    assert isinstance(raised.value, qtv.Error) and isinstance(raised.value, ValueError)


def test_the_phase_plane_has_no_peaks(case):
    with pytest.raises(qtv.ChoiceError) as raised:
        qtv.open(case).peaks(nodes="2", quantities="p")
    assert raised.value.field == "quantities"
    result = run_qtv("peaks", case, "--nodes", "2", "-q", "p", check=False)
    assert "qtv: " + str(raised.value) == result.stderr.splitlines()[0]


def test_an_unknown_format_is_refused(case):
    with pytest.raises(qtv.ChoiceError) as raised:
        qtv.open(case).extract(format="xlsx")
    assert raised.value.field == "format"


@pytest.mark.parametrize("choice, options", [
    ({"start": -1}, ["--start", "-1"]),
    ({"end": 99}, ["--end", "99"]),
    ({"start": "-0.5", "end": "12"}, ["--start", "-0.5", "--end", "12"]),
])
def test_corrections_are_notices_with_the_command_lines_texts(case, choice, options):
    expected = run_qtv("peaks", case, "--nodes", "2", *options).stderr.splitlines()
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        histories = qtv.open(case).histories(nodes="2", **choice)
    assert [str(w.message) for w in caught] == expected
    assert all(w.category is qtv.Notice for w in caught)
    assert len(histories.time) > 0


def test_a_notice_made_an_error_stops_the_call(case):
    with warnings.catch_warnings():
        warnings.simplefilter("error", qtv.Notice)
        with pytest.raises(qtv.Notice):
            qtv.open(case).histories(nodes="2", start=-1)


def shorten(path, by):
    with open(path, "r+b") as file:
        file.truncate(file.seek(0, 2) - by)


@pytest.mark.parametrize("damage, call, named", [
    (lambda case: (case / "u2.unf").unlink(), {"quantities": "a"}, "u2.unf"),
    (lambda case: shorten(case / "u01.unf", 200), {"quantities": "d"}, "u01.unf"),  # node 5's last record cut
    (lambda case: shorten(case / "u2.unf", 64), {"quantities": "v,a"}, "u2.unf"),
], ids=["missing-u2", "short-u01", "short-u2"])
def test_a_results_file_that_cannot_serve_raises_file_error(case, damage, call, named):
    analysis = qtv.open(case)
    damage(case)
    result = run_qtv("peaks", case, "--nodes", "2-6", "-q", call["quantities"], check=False)
    assert result.returncode == 1
    for method in (analysis.histories, analysis.peaks):
        with pytest.raises(qtv.FileError) as raised:
            method(nodes="2-6", **call)
        assert "qtv: " + str(raised.value) + "\n" == result.stderr
        assert named in str(raised.value)
        assert raised.value.filename == str(case / named)
        assert isinstance(raised.value, qtv.Error) and isinstance(raised.value, OSError)


@pytest.mark.parametrize("damage", [
    lambda case: (case / "comdin.dat").write_text("6 0 0 0 2\nnot a description\n"),
    lambda case: (case / "comdin.dat").unlink(),
    lambda case: shorten(case / "comdin.dat", (case / "comdin.dat").stat().st_size // 2),
], ids=["broken", "missing", "cut"])
def test_a_description_that_cannot_serve_raises_file_error(case, damage):
    damage(case)
    with pytest.raises(qtv.FileError) as raised:
        qtv.open(case)
    assert "comdin.dat" in str(raised.value)
    assert raised.value.filename == str(case / "comdin.dat")
    assert "qtv: " + str(raised.value) + "\n" == run_qtv("info", case, check=False).stderr


def test_a_folder_that_is_not_there(tmp_path):
    with pytest.raises(qtv.FileError) as raised:
        qtv.open(tmp_path / "nowhere")
    assert str(tmp_path / "nowhere") in str(raised.value)
    assert raised.value.filename == str(tmp_path / "nowhere" / "comdin.dat")



@pytest.mark.parametrize("make, attribute", [
    (lambda case: qtv.open(case).histories(nodes="0"), "field"),
    (lambda case: (case / "u2.unf").unlink() or qtv.open(case).histories(quantities="a"), "filename"),
    (lambda case: qtv.open(case / "nowhere"), "filename"),
], ids=["choice", "file", "description"])
def test_errors_keep_their_text_and_attributes_through_pickle(case, make, attribute):
    # A Dask worker's error reaches the client pickled.
    with pytest.raises(qtv.Error) as raised:
        make(case)
    error = raised.value
    again = pickle.loads(pickle.dumps(error))
    assert type(again) is type(error)
    assert (str(again), again.args, getattr(again, attribute)) == (str(error), error.args, getattr(error, attribute))
    assert getattr(error, attribute)


def test_a_file_error_made_in_python_names_no_file_unless_told():
    assert qtv.FileError("a text").filename is None
    assert str(qtv.FileError("a text", "/w/u2.unf")) == "a text"
