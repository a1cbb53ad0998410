#!/usr/bin/env bash
# Installs what is missing, checks that every source file is laid out as .clang-format says, then
# builds and runs every test twice: a plain build first, then one with AddressSanitizer and
# UndefinedBehaviorSanitizer, where any report fails the run. Both builds treat warnings as errors.
# Last, each fuzz target runs a fixed number of inputs from a fixed seed.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh build test bench fuzz
jobs=$(nproc)

echo "== format"
find app bench core surface tests windows \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 clang-format --dry-run --Werror

echo "== plain build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== sanitizer build"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_WERROR=ON >/dev/null
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:abort_on_error=1:halt_on_error=1" \
UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
    ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

echo "== fuzz targets"
tests/fuzz/run.sh
