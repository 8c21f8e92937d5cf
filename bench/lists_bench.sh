#!/usr/bin/env bash
# Builds and runs the telorin-lists benchmark; prints figures (nothing is asserted).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target telorin-lists lists_bench
"$build"/lists_bench "$build"/telorin-lists
