#!/usr/bin/env bash
# The call road's CPU time and terminal bytes: qd321 dialing through
# telorin-modem (see call_road_bench.cpp). SECONDS per figure: IDLE_SECONDS.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cmake --build "$top"/build -j"$(nproc)" --target qd321 telorin-modem title_dat call_road_bench >/dev/null
"$top"/build/call_road_bench "$top"/build/qd321 "$top"/build/telorin-modem "$top"/build/title.dat \
  "${IDLE_SECONDS:-10}"
