#!/usr/bin/env bash
# Sets up the machine, builds QTV three times and runs every test of each build: optimised as
# scripts/try.sh installs it, with address and undefined-behaviour sanitizers (the window tests
# too, offscreen), and qtv.exe for Windows under Wine. Warnings are errors in CI.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)
werror=OFF
[ -n "${CI:-}" ] && werror=ON

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Release -DQTV_BENCH=ON -DQTV_WERROR=$werror
cmake --build build/test -j "$jobs"
ctest --test-dir build/test --output-on-failure -j "$jobs"

cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQTV_SANITIZE=ON -DQTV_BENCH=OFF -DQTV_WERROR=$werror
cmake --build build/sanitize -j "$jobs"
ctest --test-dir build/sanitize --output-on-failure -j "$jobs"

# qtv.exe for Windows, cross-built, its tests run under Wine against the optimised build above.
LINUX_BUILD=build/test scripts/windows.sh
