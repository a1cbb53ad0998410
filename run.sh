#!/usr/bin/env bash
# Installs what is missing, builds VELMORA optimised and starts it: the same Release build in the
# same folder that ./bench.sh measures.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh build
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-release --target velmora
exec build-release/app/velmora "$@"
