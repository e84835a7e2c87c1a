#!/usr/bin/python3
"""Peaks and storey drifts of many work directories with Dask distributed, gathered into one
pandas table: one task per work directory, run by the workers of a cluster.

    dask_peaks.py DIR... --nodes 2-6 --quantities d,a --directions x,y --drift 5,6 --out peaks.csv
                  [--scheduler tcp://host:8786 | --workers 2]

Without --scheduler it starts a cluster of --workers processes on this machine (LocalCluster);
with it, the same tasks go to the workers of that scheduler (started by dask-ssh, a Slurm job,
...), which must see the work directories at the same paths and have qtv on their PYTHONPATH.

The table has a row per history, as `qtv peaks --json` gives them (directory, node, quantity,
direction, max, max_time, min, min_time, peak, peak_time, rms, steps, not_finite), and per
--drift LOWER,UPPER and direction a row of quantity "drift" for the displacement of UPPER less
that of LOWER (node UPPER, below LOWER).
"""
import argparse
import contextlib
import pathlib
import sys

import pandas

import storey_drift


def directory_table(workdir, nodes, quantities, directions, drifts):
    """The rows of one work directory: its peaks, then its drifts. Runs on a worker."""
    import qtv  # on the worker

    run = qtv.open(workdir)
    rows = list(run.peaks(nodes=nodes, quantities=quantities, directions=directions))
    for lower, upper in drifts:
        for direction in directions.split(","):
            drift = storey_drift.storey_drift(run, lower, upper, direction)
            figures = storey_drift.peak_of(drift.step, drift.values, run.dt)
            rows.append({"directory": workdir, "node": upper, "quantity": "drift", "direction": direction,
                         **figures, "below": lower})
    return pandas.DataFrame(rows)


def peaks_table(client, workdirs, nodes, quantities, directions, drifts=()):
    """One table of every directory's rows, the directories in the order given."""
    futures = client.map(directory_table, workdirs, nodes=nodes, quantities=quantities, directions=directions,
                         drifts=list(drifts))
    table = pandas.concat(client.gather(futures), ignore_index=True)
    if "below" in table:
        table["below"] = table["below"].astype("Int64")  # empty on the rows of peaks
    return table


@contextlib.contextmanager
def client_of(scheduler, workers):
    """A client of the scheduler at that address, or of a cluster of `workers` processes here,
    closed (with the cluster) on leaving."""
    from dask.distributed import Client, LocalCluster

    with contextlib.ExitStack() as stack:
        # A process per worker: the pass releases the GIL, but processes keep the workers apart.
        cluster = scheduler or stack.enter_context(
            LocalCluster(n_workers=workers, threads_per_worker=1, processes=True, dashboard_address=None))
        client = stack.enter_context(Client(cluster))
        # The workers of a remote cluster have this folder nowhere: they get the helpers here.
        client.upload_file(str(pathlib.Path(storey_drift.__file__)))
        yield client


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("workdirs", nargs="+", metavar="DIR")
    parser.add_argument("--nodes", default="all")
    parser.add_argument("--quantities", default="d")
    parser.add_argument("--directions", default="x")
    parser.add_argument("--drift", action="append", default=[], metavar="LOWER,UPPER",
                        type=lambda text: tuple(int(node) for node in text.split(",")))
    parser.add_argument("--scheduler", help="address of a running scheduler (default: a local cluster)")
    parser.add_argument("--workers", type=int, default=2, help="processes of the local cluster")
    parser.add_argument("--out", help="CSV file of the table (default: standard output)")
    arguments = parser.parse_args()

    with client_of(arguments.scheduler, arguments.workers) as client:
        table = peaks_table(client, arguments.workdirs, arguments.nodes, arguments.quantities, arguments.directions,
                            arguments.drift)
    table.to_csv(arguments.out if arguments.out else sys.stdout, index=False)


if __name__ == "__main__":
    main()
