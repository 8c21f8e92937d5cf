#!/usr/bin/env bash
# qd321 /C under a storm of caller-ID reports (see caller_id_storm_bench.cpp).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cmake --build "$top"/build -j4 --target qd321 title_dat caller_id_storm_bench >/dev/null
"$top"/build/caller_id_storm_bench "$top"/build/qd321 "$top"/build/title.dat "${STORM_SECONDS:-5}"
