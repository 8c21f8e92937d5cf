#!/usr/bin/env bash
# Builds everything and runs every test, warnings as errors: the layer check,
# the normal build, the sanitizer build, a Release build (built, not tested),
# and the fuzz drivers (their committed corpora replayed, then a search with a
# fixed seed and run count). JOBS sets the parallelism. The same commit gives
# the same verdict: the last line printed, and the exit status.
set -euo pipefail
cd "$(dirname "$0")/.."
trap 'echo "tools/test.sh: FAIL: the step on line $LINENO failed"' ERR
tools/install-deps.sh test
jobs=${JOBS:-$(nproc)}
tools/check_layers.py
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTELORIN_TESTS=ON -DTELORIN_WERROR=ON \
  >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure --no-tests=error -j"$jobs"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTELORIN_SANITIZE=ON -DTELORIN_TESTS=ON \
  -DTELORIN_WERROR=ON >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure --no-tests=error -j"$jobs"
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DTELORIN_TESTS=OFF -DTELORIN_WERROR=ON \
  >/dev/null
cmake --build build-release -j"$jobs"
tools/fuzz.sh
echo "tools/test.sh: PASS: every step passed"
