#!/usr/bin/python3
"""Histories in Python: qtv's module against a numpy memmap walk of the same words.

Each side runs in a fresh /usr/bin/python3 process, as a user's script does: it imports what it
needs (qtv loads numpy with itself, as the numpy side imports it), takes 10 nodes x d,v,a x x,y,z
of the whole record, and reports the seconds of the taking, the seconds of the whole process
(imports included) and its peak resident memory. The rounds alternate and each figure is the
median of five. The two sides' values are compared bit for bit first.

- Cached: the files in the page cache (read once before).
- Cold: the files' pages dropped from the cache before each run (posix_fadvise, so no root is
  needed), and qtv against one plain read of both files from a cold cache, in turn.
- All nodes: every node x d x x, qtv's memory against the size of its result array.

    python_histories.py CASE MODULE_DIR

CASE is a work directory of 3 degrees of freedom per node (scripts/bench.sh makes a 200-node
case of 50,001 steps); MODULE_DIR the folder that holds the built module.
"""
import os
import statistics
import subprocess
import sys
import time

CASE, MODULE_DIR = sys.argv[1], sys.argv[2]
RESULTS = [os.path.join(CASE, name) for name in ("u01.unf", "u2.unf")]

QTV = """
import sys, time
import qtv
start = time.perf_counter()
h = qtv.open(sys.argv[1]).histories(nodes=sys.argv[2], quantities=sys.argv[3], directions=sys.argv[4])
seconds = time.perf_counter() - start
if len(sys.argv) > 5:
    import numpy
    numpy.save(sys.argv[5], h.values)
print(seconds, peak_kb(), h.values.nbytes)
"""

# The record of node k at step s is record s*nodeCount + k of each file; a u01.unf record holds
# 8 words per degree of freedom (displacements, velocities, the rest unused), a u2.unf record 4
# (accelerations, the rest unused). The columns come node by node: d x,y,z, v x,y,z, a x,y,z.
NUMPY = """
import sys, time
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
if len(sys.argv) > 5:
    np.save(sys.argv[5], values)
print(seconds, peak_kb(), values.nbytes)
"""

# The process's own peak resident memory in kB. Not getrusage's: its maximum carries over the
# peak of the process that started it (here the benchmark, numpy and buffers loaded) through
# fork and exec, while VmHWM is of this program's memory alone.
PEAK = """
def peak_kb():
    for line in open("/proc/self/status"):
        if line.startswith("VmHWM:"):
            return int(line.split()[1])
"""
QTV, NUMPY = PEAK + QTV, PEAK + NUMPY

TEN_NODES = ("2-6,8-12", "d,v,a", "x,y,z")  # 1 and 7 are restrained base nodes


def forget_pages():
    for path in RESULTS:
        descriptor = os.open(path, os.O_RDONLY)
        os.fsync(descriptor)
        os.posix_fadvise(descriptor, 0, 0, os.POSIX_FADV_DONTNEED)
        os.close(descriptor)


def read_plainly():
    for path in RESULTS:
        with open(path, "rb", buffering=0) as f:
            while f.read(8 << 20):
                pass


def run(script, choice, *extra, cold=False):
    """(seconds of the taking, seconds of the process, peak MB, result MB) of one fresh process."""
    if cold:
        forget_pages()
    environment = dict(os.environ, PYTHONPATH=MODULE_DIR)
    start = time.perf_counter()
    out = subprocess.run(["/usr/bin/python3", "-c", script, CASE, *choice, *extra], env=environment, check=True,
                         capture_output=True, text=True).stdout.split()
    whole = time.perf_counter() - start
    return float(out[0]), whole, int(out[1]) / 1024, int(out[2]) / 2**20


def medians(runs):
    return [statistics.median(figure) for figure in zip(*runs)]


def compare(title, cold):
    figures = {"qtv": [], "numpy": []}
    for _ in range(5):
        figures["qtv"].append(run(QTV, TEN_NODES, cold=cold))
        figures["numpy"].append(run(NUMPY, TEN_NODES, cold=cold))
    median = {side: medians(runs) for side, runs in figures.items()}
    print(title)
    for side, (call, whole, megabytes, _) in median.items():
        print(f"  {side:6} {call:7.3f} s taking  {whole:7.3f} s whole process  {megabytes:8.1f} MB peak resident")
    print(f"  qtv / numpy: x{median['qtv'][0] / median['numpy'][0]:.2f} the taking's time, "
          f"x{median['qtv'][1] / median['numpy'][1]:.2f} the whole process's, "
          f"x{median['qtv'][2] / median['numpy'][2]:.3f} the memory")


def main():
    read_plainly()
    # The same words on both sides, bit for bit, before anything is timed.
    import numpy as np
    run(QTV, TEN_NODES, "/tmp/qtv-bench-qtv.npy")
    run(NUMPY, TEN_NODES, "/tmp/qtv-bench-numpy.npy")
    ours, theirs = np.load("/tmp/qtv-bench-qtv.npy"), np.load("/tmp/qtv-bench-numpy.npy")
    if ours.shape != theirs.shape or ours.tobytes() != theirs.tobytes():
        sys.exit(f"the values differ: {ours.shape} against {theirs.shape}")
    print(f"{CASE}: {ours.shape[0]} steps x {ours.shape[1]} histories, the same bits on both sides")

    compare("cached, 10 nodes x d,v,a x x,y,z:", cold=False)
    compare("cold cache, 10 nodes x d,v,a x x,y,z:", cold=True)
    # The pass against one plain read of both files, taken in turn: a cold read's time here
    # swings with what the machine's host still holds, so each is set beside its neighbour.
    pairs = []
    for _ in range(5):
        forget_pages()
        start = time.perf_counter()
        read_plainly()
        plain = time.perf_counter() - start
        pairs.append((run(QTV, TEN_NODES, cold=True)[0], plain))
    taking, plain = medians(pairs)
    print(f"  one plain read of both files, cold, taken in turn with qtv's: {plain:.3f} s against {taking:.3f} s; "
          f"qtv's taking x{statistics.median(t / p for t, p in pairs):.2f} of it (median of the pairs)")

    read_plainly()
    call, _, megabytes, result = medians([run(QTV, ("all", "d", "x")) for _ in range(3)])
    print(f"cached, all nodes x d x x: {call:.3f} s, {megabytes:.1f} MB peak resident for a result of "
          f"{result:.1f} MB (x{megabytes / result:.2f})")


main()
