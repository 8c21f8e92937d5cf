#!/usr/bin/env bash
# CPU time of the simulated modem (telorin-modem) while it waits: with nobody
# on the port, and with a program holding the port open, unread answers
# waiting and a call ringing on. Prints figures (nothing is asserted).
# IDLE_SECONDS sets the length of each measurement (default 10).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
seconds=${IDLE_SECONDS:-10}
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target telorin-modem >/dev/null
dir=$(mktemp -d)
trap 'kill "$modem" 2>/dev/null || true; rm -rf "$dir"' EXIT
"$build"/telorin-modem --dir "$dir" --delay 100 >"$dir"/ready &
modem=$!
while [ ! -s "$dir"/ready ]; do sleep 0.1; done

ticks=$(getconf CLK_TCK)
cpu() { awk -v t="$ticks" '{printf "%.3f", ($14 + $15) / t}' /proc/"$modem"/stat; }
measure() {
  local before after
  before=$(cpu)
  sleep "$seconds"
  after=$(cpu)
  awk -v a="$after" -v b="$before" -v s="$seconds" -v w="$1" \
    'BEGIN {printf "telorin-modem CPU over %d s, %s: %.3f s\n", s, w, a - b}'
}

measure "nobody on the port"
exec 3<>"$dir"/COM1
stty -F "$dir"/COM1 raw -echo
printf 'ATDT5550101\r' >&3  # BUSY, left unread
sleep 0.3
printf 'ATDT5550100\r' >&3  # rings on
measure "port held open, answers unread, a call ringing"
exec 3>&-
