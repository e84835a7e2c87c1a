"""Work directories for the module's tests: a model from qtv-makecase, results words from numpy."""
import os
import subprocess

import numpy as np
import pytest

QTV = os.environ["QTV_PROGRAM"]
MAKECASE = os.environ["QTV_MAKECASE"]

# Words every reader must pass through as they are: NaN (quiet, signalling, with a payload,
# negative), the infinities, subnormals (the smallest, the largest, negative), negative zero.
SPECIAL_WORDS = np.array([0x7FC00000, 0x7FA00001, 0xFFC12345, 0x7F800000, 0xFF800000,
                          0x00000001, 0x007FFFFF, 0x80000400, 0x80000000], dtype="<u4")


def make_case(folder, nodes=8, dof=3, dt="0.01", duration="1"):
    """A work directory of qtv-makecase: its description and results files."""
    subprocess.run([MAKECASE, "--out", str(folder), "--nodes", str(nodes), "--dof", str(dof), "--dt", dt,
                    "--duration", duration], check=True, capture_output=True)
    return folder


def plant_words(folder, seed=1):
    """Rewrites both results files with random words holding SPECIAL_WORDS here and there, the
    sizes unchanged; returns the words of u01.unf and u2.unf as numpy reads them."""
    rng = np.random.default_rng(seed)
    written = []
    for name in ("u01.unf", "u2.unf"):
        path = folder / name
        count = path.stat().st_size // 4
        words = rng.standard_normal(count).astype("<f4").view("<u4")
        places = rng.choice(count, size=min(count, 40 * len(SPECIAL_WORDS)), replace=False)
        words[places] = np.resize(SPECIAL_WORDS, len(places))
        words.tofile(path)
        written.append(words)
    return written


def qtv(*arguments, check=True):
    """Runs the built qtv; its output, error text and status."""
    return subprocess.run([QTV, *map(str, arguments)], check=check, capture_output=True, text=True)


@pytest.fixture(params=[1, 2, 3], ids=lambda dof: f"{dof}dof")
def planted_case(tmp_path, request):
    """(folder, dof, u01 words, u2 words) of a 7-node model with special words in its results."""
    folder = make_case(tmp_path / "case", nodes=7, dof=request.param, duration="0.5")
    return (folder, request.param, *plant_words(folder))
