#!/usr/bin/env bash
# Builds and runs the serial port benchmark; prints figures (nothing is
# asserted). IDLE_SECONDS sets the length of each measurement (default 10).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target serial_bench
"$build"/serial_bench "${IDLE_SECONDS:-10}"
