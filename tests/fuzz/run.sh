#!/usr/bin/env bash
# Builds the fuzz targets in build-fuzz/ at the top of the repository, runs each once on every file
# of crashers/<target>/ (inputs that once failed), then fuzzes each from a copy of its seed corpus in
# a temporary folder, with a fixed seed:
#   run.sh            a fixed number of inputs for each target (a few seconds each), so that every
#                     run tests the same inputs; what ./test.sh runs
#   run.sh <seconds>  for that many seconds each instead, for a longer run by hand
#   run.sh build      only builds them (./test.sh does so while the sanitizer build's tests run)
# Fails if any input crashes, leaks, runs out of time or memory, or breaks a check. What failed is
# kept in build-fuzz/artifacts/. See README.md.
set -euo pipefail
seconds=${1:-}
if [[ -n $seconds && $seconds != build && ! $seconds =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: $0 [seconds | build]  (seconds: a whole number above 0; none for the fixed number of inputs)" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
# Another copy of the sources (one with a fix being tried) and another build folder may be named.
sources=${VELMORA_SOURCE_DIR:-$top}
build=${VELMORA_FUZZ_BUILD:-$top/build-fuzz}
targets=(number_text picture_file drawing journal)

# Each target's time bound, and for pictures the memory bounds: no single allocation beyond the
# reader's 256 MiB limit and some slack, and room for the largest picture read with the decoder's
# own buffers (a progressive CMYK JPEG at the limit peaks at some 850 MB) and the quarantine below.
# A journal's reader allocates no more than its largest record, a step of a run for every pixel
# (1.8 MB), and the pictures and runs it makes of it.
declare -A options=(
    [number_text]="-timeout=5 -dict=$here/number_text.dict"
    [picture_file]="-timeout=30 -malloc_limit_mb=272 -rss_limit_mb=1280"
    [drawing]="-timeout=5"
    [journal]="-timeout=5 -malloc_limit_mb=16"
)
# How many inputs each target runs without a time given, the seed corpus included: a few seconds
# each on the sanitizer build.
declare -A runs=(
    [number_text]=150000
    [picture_file]=4000
    [drawing]=800
    [journal]=250
)

source "$top/tools/setup.sh" build fuzz
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DVELMORA_SOURCE_DIR="$sources" >/dev/null
cmake --build "$build" --target "${targets[@]/#/fuzz_}"
[[ $seconds != build ]] || exit 0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "$build/artifacts" && mkdir -p "$build/artifacts"
export TMPDIR=$work # where the picture target writes its files
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=64}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$top/tests/lsan.supp:print_suppressions=0}

failed=()
for name in "${targets[@]}"; do
    target=$build/fuzz_$name
    read -ra opts <<<"${options[$name]}"
    log=$build/artifacts/$name.log
    if compgen -G "$here/crashers/$name/*" >/dev/null; then
        echo "== $name: the inputs in crashers/$name"
        if ! "$target" "${opts[@]}" "$here/crashers/$name"/* >"$log.crashers" 2>&1; then
            failed+=("$name (crashers)")
            tail -n 30 "$log.crashers"
        fi
    fi
    if [[ -n $seconds ]]; then
        echo "== $name: fuzzing for $seconds s"
        bound=(-max_total_time="$seconds")
    else
        echo "== $name: fuzzing ${runs[$name]} inputs"
        bound=(-runs="${runs[$name]}")
    fi
    cp -r "$here/corpus/$name" "$work/$name"
    if "$target" "${opts[@]}" -seed=1 "${bound[@]}" -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$name-" "$work/$name" >"$log" 2>&1; then
        grep -hE '^stat::(number_of_executed_units|slowest_unit_time_sec|peak_rss_mb)' "$log" | tr -s ' \n' ' '
        echo
    else
        failed+=("$name")
        tail -n 30 "$log"
    fi
done

if ((${#failed[@]})); then
    echo "FAILED: ${failed[*]} (logs and failing inputs in $build/artifacts)" >&2
    exit 1
fi
echo "All fuzz targets passed."
