"""Ctrl-C during a pass: KeyboardInterrupt between blocks, no file put in place, no temporary
left, and Python's own SIGINT handler still in place."""
import os
import signal
import threading

import pytest

import qtv
from conftest import make_case


def interrupt_when_a_temporary_appears(folder, stop):
    while not stop.is_set():
        if any(name.endswith(".tmp") for name in os.listdir(folder)):
            os.kill(os.getpid(), signal.SIGINT)
            return


def test_ctrl_c_ends_an_extraction_without_a_trace(tmp_path):
    folder = make_case(tmp_path / "case", nodes=120, dof=1, dt="0.001", duration="20")
    out = tmp_path / "out"
    out.mkdir()
    analysis = qtv.open(folder)
    stop = threading.Event()
    watcher = threading.Thread(target=interrupt_when_a_temporary_appears, args=(out, stop))
    watcher.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            analysis.extract(out=out, nodes="all", quantities="d,v")
    finally:
        stop.set()
        watcher.join()
    assert os.listdir(out) == []
    assert signal.getsignal(signal.SIGINT) is signal.default_int_handler
    # The module works on after it.
    assert len(analysis.histories(nodes="2", end=0.0095).time) == 10
