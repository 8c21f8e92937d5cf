#!/usr/bin/env bash
# telorin-listen's figures on a pseudo-terminal modem (see listen_bench.cpp):
# CPU and wake-ups over QUIET_SECONDS (default 60) of a quiet line, resident
# memory, report to ATH1, the port handed over both ways.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cmake --build "$top"/build -j4 --target telorin-listen listen_bench >/dev/null
"$top"/build/listen_bench "$top"/build/telorin-listen "${QUIET_SECONDS:-60}"
