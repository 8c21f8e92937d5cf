#!/usr/bin/env bash
# qd321's start-up beside minicom's (when minicom is installed): first frame
# and resident memory in interleaved pairs. Prints figures.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target qd321 title_dat telorin-modem startup_bench >/dev/null
"$build"/startup_bench "$build"/qd321 "$build"/title.dat "$build"/telorin-modem "${PAIRS:-21}"
