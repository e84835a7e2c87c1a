#!/usr/bin/python3
"""Peaks over many work directories in Python: one process against a Dask LocalCluster of two
worker processes, through examples/python/dask_peaks.py.

Makes 20 work directories (60 nodes, 3 degrees of freedom, 4,001 steps: 35 MB of results each)
unless they are there, reads them once into the page cache, then times the peaks of every node
(d,v,a in x,y,z) and two storey drifts per directory: in this process, directory after
directory, and on a LocalCluster(n_workers=2, processes=True) started beforehand (its start-up
is reported apart, not in the figure). The two tables are checked equal first; each figure is
the median of five rounds, the rounds alternating; the load average is reported with them, as
the machine may be shared.

    python_dask_peaks.py MODULE_DIR MAKECASE [FOLDER]

MODULE_DIR is the folder that holds the built module, MAKECASE the built qtv-makecase; FOLDER
(default build/bench-dask) where the work directories are made.
"""
import os
import pathlib
import statistics
import subprocess
import sys
import time
import warnings

MODULE_DIR, MAKECASE = sys.argv[1], sys.argv[2]
FOLDER = pathlib.Path(sys.argv[3] if len(sys.argv) > 3 else "build/bench-dask")
EXAMPLES = pathlib.Path(__file__).resolve().parent.parent / "examples" / "python"
sys.path[:0] = [MODULE_DIR, str(EXAMPLES)]
os.environ["PYTHONPATH"] = os.pathsep.join([MODULE_DIR, str(EXAMPLES), os.environ.get("PYTHONPATH", "")])

import pandas  # noqa: E402

import dask_peaks  # noqa: E402

CHOICE = {"nodes": "all", "quantities": "d,v,a", "directions": "x,y,z", "drifts": [(2, 3), (5, 6)]}


def make_directories():
    folders = [FOLDER / f"run{i:02}" for i in range(20)]
    for folder in folders:
        if not (folder / "u2.unf").exists():
            subprocess.run([MAKECASE, "--out", str(folder), "--nodes", "60", "--dof", "3", "--dt", "0.005",
                            "--duration", "20"], check=True, capture_output=True)
        for name in ("u01.unf", "u2.unf"):
            with open(folder / name, "rb") as file:
                while file.read(8 << 20):
                    pass
    return [str(folder) for folder in folders]


def in_one_process(folders):
    return pandas.concat([dask_peaks.directory_table(folder, **CHOICE) for folder in folders], ignore_index=True)


def timed(work):
    start = time.perf_counter()
    result = work()
    return time.perf_counter() - start, result


def main():
    warnings.simplefilter("ignore")  # the notices of a default End Time
    folders = make_directories()
    start = time.perf_counter()
    with dask_peaks.client_of(None, 2) as client:
        startup = time.perf_counter() - start
        client.run(lambda: __import__("qtv"))  # the workers' imports, as the first task would
        one = in_one_process(folders)
        two = dask_peaks.peaks_table(client, folders, **CHOICE)
        pandas.testing.assert_frame_equal(one.astype({"below": "Int64"}), two)
        print(f"{len(folders)} work directories, {len(one)} rows, the same table both ways")
        rounds = {"one process": [], "LocalCluster, 2 workers": []}
        for _ in range(5):
            rounds["one process"].append(timed(lambda: in_one_process(folders))[0])
            rounds["LocalCluster, 2 workers"].append(timed(lambda: dask_peaks.peaks_table(client, folders, **CHOICE))[0])
    for side, seconds in rounds.items():
        print(f"  {side:24} {statistics.median(seconds):7.3f} s  (rounds: {', '.join(f'{s:.3f}' for s in seconds)})")
    print(f"  cluster start-up, apart: {startup:.2f} s; load average {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores")
    ratio = statistics.median(rounds["one process"]) / statistics.median(rounds["LocalCluster, 2 workers"])
    print(f"  one process / cluster: x{ratio:.2f}")


if __name__ == "__main__":
    main()
