#!/usr/bin/python3
"""Histories in Python: qtv's module against a numpy memmap walk of the same words.

Each side runs in a fresh /usr/bin/python3 process, as a user's script does: it imports what it
needs, takes 10 nodes x d,v,a x x,y,z of the whole record, and reports the seconds of the
taking and its peak resident memory. The rounds alternate and each figure is the median of
five, with the files in the page cache (read once before). The two sides' values are compared
bit for bit first.

    python_histories.py CASE MODULE_DIR

CASE is a work directory of 3 degrees of freedom per node (scripts/bench.sh makes a 200-node
case of 50,001 steps); MODULE_DIR the folder that holds the built module.
"""
import os
import statistics
import subprocess
import sys

CASE, MODULE_DIR = sys.argv[1], sys.argv[2]
NODES = [2, 3, 4, 5, 6, 8, 9, 10, 11, 12]  # 1 and 7 are restrained base nodes

QTV = """
import resource, sys, time
import qtv
start = time.perf_counter()
h = qtv.open(sys.argv[1]).histories(nodes="2-6,8-12", quantities="d,v,a", directions="x,y,z")
seconds = time.perf_counter() - start
if len(sys.argv) > 2:
    import numpy
    numpy.save(sys.argv[2], h.values)
print(seconds, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss)
"""

# The record of node k at step s is record s*nodeCount + k of each file; a u01.unf record holds
# 8 words per degree of freedom (displacements, velocities, the rest unused), a u2.unf record 4
# (accelerations, the rest unused). The columns come node by node: d x,y,z, v x,y,z, a x,y,z.
NUMPY = """
import resource, sys, time
import numpy as np
start = time.perf_counter()
case, nodes = sys.argv[1], np.array([2, 3, 4, 5, 6, 8, 9, 10, 11, 12]) - 1
node_count = int(open(case + "/comdin.dat").read().split()[0])
u01 = np.memmap(case + "/u01.unf", dtype="<f4", mode="r").reshape(-1, node_count, 24)
u2 = np.memmap(case + "/u2.unf", dtype="<f4", mode="r").reshape(-1, node_count, 12)
steps = min(len(u01), len(u2))
columns = np.concatenate([u01[:steps, nodes, 0:6], u2[:steps, nodes, 0:3]], axis=2)
values = np.ascontiguousarray(columns.reshape(steps, -1))
seconds = time.perf_counter() - start
if len(sys.argv) > 2:
    np.save(sys.argv[2], values)
print(seconds, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss)
"""


def run(script, *extra):
    environment = dict(os.environ, PYTHONPATH=MODULE_DIR)
    out = subprocess.run(["/usr/bin/python3", "-c", script, CASE, *extra], env=environment, check=True,
                         capture_output=True, text=True).stdout.split()
    return float(out[0]), int(out[1]) / 1024


def main():
    for name in ("u01.unf", "u2.unf"):
        with open(os.path.join(CASE, name), "rb") as f:
            while f.read(8 << 20):
                pass
    # The same words on both sides, bit for bit, before anything is timed.
    import numpy as np
    run(QTV, "/tmp/qtv-bench-qtv.npy")
    run(NUMPY, "/tmp/qtv-bench-numpy.npy")
    ours, theirs = np.load("/tmp/qtv-bench-qtv.npy"), np.load("/tmp/qtv-bench-numpy.npy")
    if ours.shape != theirs.shape or ours.tobytes() != theirs.tobytes():
        sys.exit(f"the values differ: {ours.shape} against {theirs.shape}")
    print(f"{CASE}: {ours.shape[0]} steps x {ours.shape[1]} histories, the same bits on both sides")
    figures = {"qtv": [], "numpy": []}
    for _ in range(5):
        figures["qtv"].append(run(QTV))
        figures["numpy"].append(run(NUMPY))
    median = {side: (statistics.median(s for s, _ in runs), statistics.median(m for _, m in runs))
              for side, runs in figures.items()}
    for side, (seconds, megabytes) in median.items():
        print(f"  {side:6} {seconds:7.3f} s  {megabytes:8.1f} MB peak resident")
    print(f"  qtv / numpy: x{median['qtv'][0] / median['numpy'][0]:.2f} the time, "
          f"x{median['qtv'][1] / median['numpy'][1]:.3f} the memory")


main()
