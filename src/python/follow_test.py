"""qtv.follow(): the steps of a run while qtv-makecase writes it as a solver does, by the rules of
`qtv peaks --follow`; at the end they are the histories of the completed files."""
import os
import pickle
import re
import signal
import subprocess
import threading

import numpy as np
import pytest

import qtv
from conftest import MAKECASE, make_case
from conftest import qtv as run_qtv


def solver(folder, *options, nodes=6, duration="0.6"):
    """qtv-makecase writing a case of 2 degrees of freedom into `folder` at 100 steps a second."""
    return subprocess.Popen([MAKECASE, str(folder), "--nodes", str(nodes), "--dof", "2", "--duration", duration,
                             "--follow-rate", "100", *options], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def follow_to_the_end(folder, **choice):
    """Every update of a follow, and the steps held at its end: those since the last restart."""
    updates, held = [], []
    for update in qtv.follow(folder, stall=10, **choice):
        updates.append(update)
        if update.restarted:
            held = []
        held.append(update)
    return updates, held


def assert_same_histories(held, histories):
    assert all(update.columns == histories.columns for update in held if len(update.time))
    for field in ("step", "time", "values"):
        joined = np.concatenate([getattr(update, field) for update in held])
        assert joined.dtype == getattr(histories, field).dtype
        np.testing.assert_array_equal(joined.view(f"<u{joined.itemsize}"),
                                      getattr(histories, field).view(f"<u{joined.itemsize}"), err_msg=field)


# The pauses hold the run a while after the follow has begun, however slowly the follow started.
@pytest.mark.parametrize("options, choice, restarts", [
    (["--pause-at", "10:1"], {"nodes": "2-5"}, 0),
    (["--chunk", "333", "--pause-at", "10:1"], {"nodes": [2, 6], "quantities": "d,v,a", "directions": "x,y"}, 0),
    (["--pause-at", "20:1"], {"nodes": "3", "quantities": "a", "start": 0.1, "end": 0.45, "frequency": 3}, 0),
    (["--pause-at", "10:1"], {"nodes": "4", "quantities": "p", "directions": "y"}, 0),
    (["--chunk", "333", "--pause-at", "40:1.5", "--restart-at", "40"], {"nodes": "2,5", "quantities": "d,a"}, 1),
    (["--pause-at", "30:1.5", "--event", "30:swap-in-place"], {"nodes": "all", "quantities": "v"}, 1),
], ids=["steady", "cut-writes", "window-every-3", "phase-plane", "restart", "model-swapped"])
def test_the_steps_followed_are_the_histories_of_the_completed_files(tmp_path, options, choice, restarts):
    folder = tmp_path / "run"
    writer = solver(folder, *options)
    try:
        updates, held = follow_to_the_end(folder, **choice)
    finally:
        assert writer.wait() == 0, writer.stderr.read()
    histories = qtv.open(folder).histories(**choice)
    assert_same_histories(held, histories)
    assert [update.state for update in updates] == ["growing"] * (len(updates) - 1) + ["complete"]
    said = [update.restart for update in updates if update.restarted]
    assert len(said) == restarts, said
    assert all(reason for reason in said) and all(update.restart is None for update in updates if not update.restarted)
    # Followed as it grew, not found whole: the steps came over several updates.
    assert sum(1 for update in updates if len(update.time)) > 1
    assert len({id(update.columns) for update in updates}) == len(updates)  # each its own list
    last = updates[-1]
    assert last.step_count == qtv.open(folder).steps
    # Complete once the window's last step is there, or every step the description promises.
    assert last.steps_held == (last.step_count if "end" not in choice else histories.step[-1] + 1)
    assert last.status.startswith(f"step {last.steps_held} of {last.step_count}, ")


def test_a_restart_voids_the_steps_and_says_why_once(tmp_path):
    folder = tmp_path / "run"
    writer = solver(folder, "--pause-at", "25:1.5", "--restart-at", "25")
    try:
        updates, held = follow_to_the_end(folder, nodes="2", quantities="d")
    finally:
        writer.wait()
    restarts = [i for i, update in enumerate(updates) if update.restarted]
    assert len(restarts) == 1
    before = np.concatenate([update.step for update in updates[:restarts[0]]])
    np.testing.assert_array_equal(before, np.arange(25))  # the gone run's steps, each once
    assert re.fullmatch(r"u(01|2)\.unf shrank from \d+ to \d+ bytes", updates[restarts[0]].restart)
    # The new run from step 0, each step once.
    np.testing.assert_array_equal(np.concatenate([update.step for update in held]), np.arange(61))


def cut_results(folder, nodes, dof, steps):
    """Leaves `steps` whole steps in the results files, as a solver that stopped."""
    for name, words in (("u01.unf", 8 * dof), ("u2.unf", 4 * dof)):
        with open(folder / name, "r+b") as file:
            file.truncate(steps * nodes * words * 4)


def stalled_case(tmp_path):
    folder = make_case(tmp_path / "run", nodes=5, dof=2, duration="0.5")
    cut_results(folder, 5, 2, 20)
    return folder


@pytest.mark.parametrize("make, waiting_for, stall", [
    (stalled_case, "step 20 of 51", 1),
    (lambda tmp_path: tmp_path, "waiting for comdin.dat", "1"),
    (lambda tmp_path: tmp_path / "nowhere", "waiting for the folder", 1.0),
], ids=["results-stopped", "no-description", "no-folder"])
def test_a_stall_raises_stalled_error_after_the_steps_that_came(tmp_path, make, waiting_for, stall):
    folder = make(tmp_path)
    follow = qtv.follow(folder, nodes="2,4", quantities="d,a", stall=stall)
    updates = []
    with pytest.raises(qtv.StalledError) as raised:
        for update in follow:
            updates.append(update)
    error = raised.value
    assert isinstance(error, TimeoutError) and isinstance(error, qtv.Error)
    assert error.filename == str(folder)
    command = run_qtv("peaks", "--follow", folder, "--nodes", "2,4", "-q", "d,a", "--stall", "1", check=False)
    assert command.returncode == 1
    clock = re.compile(r"since \d\d:\d\d:\d\d")
    assert clock.sub("since T", "qtv: " + str(error) + "\n") == clock.sub("since T", command.stderr)
    assert str(error).endswith(f"({waiting_for})")
    with pytest.raises(StopIteration):
        next(follow)
    if updates:
        assert [update.state for update in updates] == ["growing"] * len(updates)
        assert_same_histories(updates, qtv.open(folder).histories(nodes="2,4", quantities="d,a", end="0.19"))


@pytest.mark.parametrize("stall", ["nan", "-1", "1e999", "0", 0, float("inf"), "abc", True])
def test_a_stall_time_the_command_line_refuses_is_a_choice_error(tmp_path, stall):
    folder = make_case(tmp_path / "case", nodes=4, dof=1, duration="0.1")
    with pytest.raises(qtv.ChoiceError) as raised:
        qtv.follow(folder, stall=stall)
    assert raised.value.field == "stall"
    command = run_qtv("peaks", "--follow", folder, "--nodes", "2", "--stall", str(stall), check=False)
    assert command.returncode == 2
    assert "qtv: " + str(raised.value) == command.stderr.splitlines()[0]


def test_a_choice_refused_by_the_first_description_raises_choice_error(tmp_path):
    folder = make_case(tmp_path / "case", nodes=4, dof=1, duration="0.1")
    follow = qtv.follow(folder, nodes="2-9", stall=5)
    with pytest.raises(qtv.ChoiceError) as raised:
        next(follow)
    assert raised.value.field == "nodes"
    assert "qtv: " + str(raised.value) == run_qtv("peaks", folder, "--nodes", "2-9", check=False).stderr.splitlines()[0]
    with pytest.raises(StopIteration):
        next(follow)


def test_a_choice_the_next_model_refuses_raises_choice_error(tmp_path):
    folder = make_case(tmp_path / "run", nodes=12, dof=2, duration="0.5")
    cut_results(folder, 12, 2, 20)  # still growing
    follow = qtv.follow(folder, nodes="2-9", quantities="d", stall=10)
    first = next(follow)
    assert first.state == "growing"
    assert_same_histories([first], qtv.open(folder).histories(nodes="2-9", quantities="d", end="0.19"))
    smaller = make_case(tmp_path / "smaller", nodes=4, dof=2, duration="0.5")
    for name in ("comdin.dat", "u01.unf", "u2.unf"):
        os.replace(smaller / name, folder / name)
    with pytest.raises(qtv.ChoiceError) as raised:
        next(follow)
    assert raised.value.field == "nodes"
    expected = run_qtv("peaks", folder, "--nodes", "2-9", "-q", "d", check=False).stderr.splitlines()[0]
    assert "qtv: " + str(raised.value) == expected
    with pytest.raises(StopIteration):
        next(follow)


def test_ctrl_c_stops_the_wait(tmp_path):
    follow = qtv.follow(tmp_path, stall=30)  # an empty folder: nothing ever arrives
    timer = threading.Timer(0.5, os.kill, (os.getpid(), signal.SIGINT))
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            next(follow)
    finally:
        timer.cancel()
    assert signal.getsignal(signal.SIGINT) is signal.default_int_handler
    with pytest.raises(StopIteration):
        next(follow)


def test_other_threads_run_while_it_waits(tmp_path):
    folder = stalled_case(tmp_path)
    counted = []
    stop = threading.Event()

    def count():
        while not stop.is_set():
            counted.append(1)
            stop.wait(0.01)

    counter = threading.Thread(target=count)
    counter.start()
    try:
        with pytest.raises(qtv.StalledError):
            list(qtv.follow(folder, nodes="2", stall=1))
    finally:
        stop.set()
        counter.join()
    assert len(counted) > 20  # a second of waits with the GIL released


def test_a_stalled_error_keeps_its_text_and_folder_through_pickle(tmp_path):
    # A Dask worker's error reaches the client pickled.
    with pytest.raises(qtv.StalledError) as raised:
        next(qtv.follow(tmp_path, stall=0.2))
    again = pickle.loads(pickle.dumps(raised.value))
    assert type(again) is qtv.StalledError
    assert (str(again), again.filename) == (str(raised.value), str(tmp_path))



def test_an_iterator_in_use_by_another_thread_is_refused(tmp_path):
    follow = qtv.follow(tmp_path, stall=2)  # nothing arrives: a call waits two seconds
    raised = []

    def call():
        try:
            next(follow)
        except Exception as error:  # noqa: BLE001 - what each thread got is the finding
            raised.append(type(error))

    threads = [threading.Thread(target=call) for _ in range(2)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert sorted(raised, key=lambda error: error.__name__) == [qtv.StalledError, ValueError]
