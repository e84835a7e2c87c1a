#!/usr/bin/env bash
# Builds QTV optimised and runs the benchmarks: the history-field micro benchmark, the
# whole-run benchmark (it generates a 1.4 GB case in build/bench-case the first time) and the
# others below, down to the start-up of qtv.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh time bc
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQTV_GUI=OFF -DQTV_BENCH=ON
cmake --build build/bench -j "$(nproc)" --target qtv qtv-makecase number_text_bench whole_run_bench read_strategy_bench follow_bench \
  sparse_reading_bench qtv_python
build/bench/bench/number_text_bench
# BASELINE=path/to/an/earlier/qtv adds it to the whole-run comparison.
build/bench/bench/whole_run_bench build/bench/src/qtv build/bench/tools/makecase/qtv-makecase build/bench-case ${BASELINE:+"$BASELINE"}
# A few nodes far apart in a 30,000-node model (8.6 GB of results, made in build/bench-sparse
# the first time): against a pread a record and one cat, then a sweep of node counts.
build/bench/bench/sparse_reading_bench build/bench/src/qtv build/bench/tools/makecase/qtv-makecase build/bench-sparse \
  ${BASELINE:+"$BASELINE"}
# The Python module's histories against a numpy memmap walk of the same words of that case.
/usr/bin/python3 bench/python_histories.py build/bench-case build/bench/src/python
# Peaks and drifts of 20 work directories in one process against two Dask worker processes.
/usr/bin/python3 bench/python_dask_peaks.py build/bench/src/python build/bench/tools/makecase/qtv-makecase build/bench-dask
# pread against a mapping for two nodes' records (96-byte records of 200 nodes in u01.unf).
build/bench/bench/read_strategy_bench build/bench-case/u01.unf 96 200 22 192
# Following a run as the solver writes it: latency with inotify and with the look once a
# second, processor time while nothing arrives, bytes read against the files' sizes.
build/bench/bench/follow_bench build/bench-follow
# The plot painter needs Qt, so it has a build of its own.
cmake -S . -B build/bench-gui -G Ninja -DCMAKE_BUILD_TYPE=Release -DQTV_GUI=ON -DQTV_BENCH=ON
cmake --build build/bench-gui -j "$(nproc)" --target plot_bench viewer_latency_bench
QT_QPA_PLATFORM=offscreen build/bench-gui/bench/plot_bench
QT_QPA_PLATFORM=offscreen build/bench-gui/bench/viewer_latency_bench
# peaks and plot over every node of W1 and of a 1,666-node case, against one read of the files.
cmake --build build/bench-gui -j "$(nproc)" --target qtv qtv-makecase
bench/scale.sh build/bench-gui/src/qtv build/bench-gui/tools/makecase/qtv-makecase build/bench-scale
# Start-up of qtv --version and qtv info (the build with Qt, whose windows are a module loaded
# only to draw) against a program of the C++ runtime alone, and the baseline's when given.
cmake --build build/bench-gui -j "$(nproc)" --target startup_hello startup_bench
build/bench-gui/bench/startup_bench build/bench-gui/bench/startup_hello build/bench-gui/src/qtv \
  build/bench-gui/tools/makecase/qtv-makecase build/bench-startup ${BASELINE:+"$BASELINE"}
# Many new files under Wine when the Windows build exists (scripts/windows.sh): qtv.exe against
# the least a Windows program does to write the same files, and qtv's time for them;
# BASELINE_EXE=path/to/an/earlier/qtv.exe adds that build to the comparison.
if [ -x build/windows/src/qtv.exe ] && [ -x build/windows/bench/windows/windows_many_files_bench.exe ]; then
  WINEPREFIX=$PWD/build/windows/wineprefix bench/windows/windows_many_files.sh build/windows/src/qtv.exe \
    build/windows/bench/windows/windows_many_files_bench.exe build/bench/src/qtv build/bench/tools/makecase/qtv-makecase \
    build/bench-windows ${BASELINE_EXE:+"$BASELINE_EXE"}
fi
