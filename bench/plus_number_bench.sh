#!/usr/bin/env bash
# Builds and runs the international-number benchmark: qd321's first frame and
# resident memory with and without "+" numbers; prints figures (nothing is
# asserted). BASELINE_QD321, an earlier build of qd321, adds its figures for
# the local list.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target qd321 title_dat plus_number_bench
"$build"/plus_number_bench "$build"/qd321 "$build"/title.dat "${RUNS:-15}" ${BASELINE_QD321:+"$BASELINE_QD321"}
