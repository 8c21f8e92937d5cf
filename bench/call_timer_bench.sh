#!/usr/bin/env bash
# The call timer's CPU time and terminal bytes (see call_timer_bench.cpp).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cmake --build "$top"/build -j"$(nproc)" --target qd321 title_dat call_timer_bench >/dev/null
"$top"/build/call_timer_bench "$top"/build/qd321 "$top"/build/title.dat "${IDLE_SECONDS:-10}"
