#!/usr/bin/env bash
# Installs what is missing, builds optimised and runs the benchmarks of every action beside their
# floors. Extra arguments go to Google Benchmark (e.g. --benchmark_filter=CIRCLE).
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench --target velmora_bench
build-bench/bench/velmora_bench "$@"
