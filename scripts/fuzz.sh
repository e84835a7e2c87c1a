#!/usr/bin/env bash
# Fuzzes the description reader with libFuzzer (clang, address and undefined-behaviour
# sanitizers) starting from the corpus in tests/fuzz/corpus/description. New inputs that reach
# new code are merged back into that corpus; commit them, and the ordinary test build replays
# them. Usage: scripts/fuzz.sh [RUNS]   (default 2,500,000 inputs)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh clang libclang-rt-14-dev
runs=${1:-2500000}
CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQTV_FUZZ=ON -DQTV_SANITIZE=ON \
  -DQTV_GUI=OFF -DQTV_BENCH=OFF
cmake --build build/fuzz --target description_fuzzer
corpus=tests/fuzz/corpus/description
found=$(mktemp -d)
trap 'rm -rf "$found"' EXIT
build/fuzz/tests/fuzz/description_fuzzer -runs="$runs" -max_len=4096 -timeout=10 -rss_limit_mb=2048 "$found" "$corpus"
build/fuzz/tests/fuzz/description_fuzzer -merge=1 "$corpus" "$found"
