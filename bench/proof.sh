#!/usr/bin/env bash
# The long proofs on the real qd321, with figures: the endurance run on the
# simulated modem (ATTEMPTS dial attempts, default 10000, or SECONDS_MAX, default
# 1200, whichever ends first) and SIGKILL in the saves (every save step under
# strace, then RUNS random moments, default 300). About 20 minutes.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target qd321 title_dat telorin-modem >/dev/null
python3 "$top"/bench/endurance.py "$build" "${ATTEMPTS:-10000}" "${SECONDS_MAX:-1200}"
python3 "$top"/tests/proof/savekill.py "$build" --points --random "${RUNS:-300}"
python3 "$top"/tests/proof/diskfull.py "$build"
