#!/usr/bin/env bash
# System calls of qd321 in its waits, counted by strace (see
# wait_calls_bench.cpp). SECONDS of the result wait: WAIT_SECONDS (default 20).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
command -v strace >/dev/null || { echo "wait_calls_bench: strace is not installed" >&2; exit 0; }
cmake --build "$top"/build -j"$(nproc)" --target qd321 telorin-modem title_dat wait_calls_bench >/dev/null
"$top"/build/wait_calls_bench "$top"/build/qd321 "$top"/build/telorin-modem "$top"/build/title.dat \
  "${WAIT_SECONDS:-20}"
