#!/usr/bin/env bash
# Installs what is missing, builds optimised (the Release build ./run.sh starts) and runs the
# benchmarks of every action beside their floors. The repetitions of all cases are interleaved, so
# that a slow spell of the machine falls on a case and its floor alike. Extra arguments go to
# Google Benchmark (e.g. --benchmark_filter=CIRCLE).
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh build bench
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-release --target velmora_bench
build-release/bench/velmora_bench --benchmark_enable_random_interleaving=true "$@"
