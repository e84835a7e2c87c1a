#!/usr/bin/env bash
# Sets up the machine, builds QTV three times and runs every test of each build: optimised as
# scripts/try.sh installs it, with address and undefined-behaviour sanitizers (the window tests
# too, offscreen), and qtv.exe for Windows under Wine. Warnings are errors in CI.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
source scripts/ccache.sh
jobs=$(nproc)
werror=OFF
[ -n "${CI:-}" ] && werror=ON

# The builds are the presets of CMakePresets.json.
for preset in test sanitize; do
  cmake --preset $preset -DQTV_WERROR=$werror "${cache_launcher[@]}"
  cmake --build --preset $preset -j "$jobs"
  ctest --preset $preset -j "$jobs"
done

# qtv.exe for Windows, cross-built, its tests run under Wine against the optimised build above.
LINUX_BUILD=build/test scripts/windows.sh
