#!/usr/bin/env bash
# Installs what is missing, builds VELMORA and starts it.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
exec build/app/velmora "$@"
