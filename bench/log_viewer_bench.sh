#!/usr/bin/env bash
# Builds and runs the log pager benchmark on a 200 MB log; prints figures
# (nothing is asserted).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build-bench}
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j4 --target qd321 title_dat log_viewer_bench
"$build"/log_viewer_bench "$build"/qd321 "$build"/title.dat
