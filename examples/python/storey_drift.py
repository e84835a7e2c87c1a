#!/usr/bin/python3
"""A storey drift from a work directory: the displacement history of the upper node less that of
the lower one, its peak, and a plot of it.

    storey_drift.py WORKDIR LOWER UPPER [--direction x] [--out drift.png]

Prints the peak (`drift 6-5 x: peak 0.0123 at t = 3.45 s`) and draws the drift against time,
the peak marked, into the picture (PNG, or SVG or PDF by its ending). Without a display, run it
with MPLBACKEND=Agg.
"""
import argparse
import collections
import decimal

import numpy as np

import qtv


Drift = collections.namedtuple("Drift", "step time values")


def storey_drift(run, lower, upper, direction="x"):
    """The drift, upper less lower displacement, in single precision as the results files hold
    the displacements, with the steps and their times as histories() gives them."""
    histories = run.histories(nodes=[lower, upper], quantities="d", directions=direction)
    column = {node: i for i, (node, _, _) in enumerate(histories.columns)}
    values = histories.values[:, column[upper]] - histories.values[:, column[lower]]
    return Drift(histories.step, histories.time, values)


def step_time(step, dt):
    """The time of a step as `qtv peaks` gives it: step x DT in decimal from DT's shortest text
    (step 20 at DT 0.01 is 0.2, where the single-precision time is 0.19999999)."""
    return float(decimal.Decimal(repr(dt)) * int(step))


def peak_of(step, values, dt):
    """The figures `qtv peaks` gives a history: the highest, the lowest and the largest |value|,
    each with the time of the first step where it occurs, and the RMS, over the finite values
    (None when there is none); the steps, and the values that are not finite."""
    finite = np.isfinite(values)
    row = {"steps": len(values), "not_finite": int(np.count_nonzero(~finite))}
    if not finite.any():
        return row | dict.fromkeys(("max", "max_time", "min", "min_time", "peak", "peak_time", "rms"))
    kept = np.where(finite, values, np.nan)
    for name, at in (("max", np.nanargmax(kept)), ("min", np.nanargmin(kept)), ("peak", np.nanargmax(np.abs(kept)))):
        row[name] = as_written(abs(values[at]) if name == "peak" else values[at])
        row[name + "_time"] = step_time(step[at], dt)
    row["rms"] = as_written(np.sqrt(np.mean(np.square(values[finite], dtype=np.float64))))
    return row


def as_written(value):
    """A single-precision value as `qtv peaks --json` writes it: its shortest text, read as a
    Python float."""
    return float(str(np.float32(value)))


def plot_drift(time, drift, title, path):
    """Draws the drift against time, its peak marked, into `path`."""
    import matplotlib.pyplot as plt

    figure, axes = plt.subplots(figsize=(8, 3.5), layout="constrained")
    axes.plot(time, drift, linewidth=0.8)
    axes.axhline(0, color="grey", linewidth=0.5)
    if np.isfinite(drift).any():
        at = np.nanargmax(np.abs(np.where(np.isfinite(drift), drift, np.nan)))
        axes.plot([time[at]], [drift[at]], "o", color="tab:red")
        axes.annotate(f"peak {abs(drift[at]):.4g} at {time[at]:.4g} s", (time[at], drift[at]),
                      textcoords="offset points", xytext=(8, -4))
    axes.set(xlabel="time (s)", ylabel="drift", title=title)
    figure.savefig(path)
    plt.close(figure)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("workdir")
    parser.add_argument("lower", type=int)
    parser.add_argument("upper", type=int)
    parser.add_argument("--direction", default="x", choices=["x", "y", "z"])
    parser.add_argument("--out", default="drift.png")
    arguments = parser.parse_args()

    run = qtv.open(arguments.workdir)
    drift = storey_drift(run, arguments.lower, arguments.upper, arguments.direction)
    name = f"drift {arguments.upper}-{arguments.lower} {arguments.direction}"
    peak = peak_of(drift.step, drift.values, run.dt)
    if peak["peak"] is None:
        print(f"{name}: no finite value")
    else:
        print(f"{name}: peak {peak['peak']:.6g} at t = {peak['peak_time']:g} s")
    plot_drift(drift.time, drift.values, f"{arguments.workdir}: {name}", arguments.out)


if __name__ == "__main__":
    main()
