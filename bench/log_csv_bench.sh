#!/usr/bin/env bash
# Builds and runs the call-log CSV benchmark; prints figures (nothing is asserted).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build-bench}
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j4 --target telorin-lists log_csv_bench
"$build"/log_csv_bench "$build"/telorin-lists
