#!/usr/bin/env bash
# Installs what is missing, checks that every source file is laid out as .clang-format says, then
# builds and runs every test twice: a plain build first (optimised as the program ships, without the
# debug information that takes a third of its compile time), then one with AddressSanitizer and
# UndefinedBehaviorSanitizer, where any report fails the run. Both builds treat warnings as errors.
# Last, each fuzz target runs a fixed number of inputs from a fixed seed.
#
# The sanitizer build is made while the plain build is made and tested, and the fuzz targets while
# the sanitizer build's tests run, from the processor time those leave (a test waiting for an X
# server, one test or compile still running on one core of several): at the idle priority
# (SCHED_IDLE), which yields at once, so that what runs in the foreground runs as it would alone.
# A build's output is shown once it is needed.
set -euo pipefail
set -m # each build in the background a process group of its own, ended with the script
cd "$(dirname "$0")"
source tools/setup.sh build test bench fuzz
jobs=$(nproc)

background=''
end_background() {
    if [[ -n $background ]]; then
        kill -- "-$background" 2>/dev/null || true
        wait "$background" 2>/dev/null || true
    fi
}
trap end_background EXIT
# Starts the command in the background at the idle priority, its output into the log.
start_in_background() {
    local log=$1
    shift
    if chrt --idle 0 true 2>/dev/null; then
        chrt --idle 0 "$@" >"$log" 2>&1 &
    else
        nice -n 19 "$@" >"$log" 2>&1 &
    fi
    background=$!
}
# Waits for the command started in the background, shows its output, and fails as it failed.
finish_background() {
    local log=$1 status=0
    wait "$background" || status=$?
    background=''
    cat "$log"
    return "$status"
}

echo "== format"
find app bench core surface tests windows \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 clang-format --dry-run --Werror

echo "== plain build (the sanitizer build is made meanwhile, until its tests)"
# The benchmarks are built in the plain build alone: they run in neither.
mkdir -p build-sanitize
start_in_background build-sanitize/test-sh.log bash -c "
    cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_WERROR=ON \
          -DVELMORA_BENCHMARKS=OFF >/dev/null &&
    cmake --build build-sanitize -j $jobs"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_WERROR=ON >/dev/null
cmake --build build -j "$jobs"

echo "== plain build's tests"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== sanitizer build"
finish_background build-sanitize/test-sh.log

echo "== sanitizer build's tests (the fuzz targets are built meanwhile)"
mkdir -p build-fuzz
start_in_background build-fuzz/test-sh.log tests/fuzz/run.sh build
ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:abort_on_error=1:halt_on_error=1" \
UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
    ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

echo "== fuzz targets"
finish_background build-fuzz/test-sh.log
tests/fuzz/run.sh
