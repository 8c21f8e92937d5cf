#!/usr/bin/env bash
# ENTER to the dial command with the modem's answers whole or paced, on time
# or late (see ok_wait_bench.cpp). Prints figures (nothing is asserted).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cmake --build "$top"/build -j"$(nproc)" --target qd321 telorin-modem title_dat ok_wait_bench >/dev/null
"$top"/build/ok_wait_bench "$top"/build/qd321 "$top"/build/telorin-modem "$top"/build/title.dat
