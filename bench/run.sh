#!/usr/bin/env bash
# Builds and runs the benchmarks; prints figures (nothing is asserted).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$top" -B "$top"/build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top"/build -j"$(nproc)" --target qd321 title_dat qd321_bench telorin-modem
"$top"/build/qd321_bench "$top"/build/qd321 "$top"/build/title.dat "${IDLE_SECONDS:-10}" \
  "$top"/build/telorin-modem
for extra in "$top"/bench/*_bench.sh; do
  [ -e "$extra" ] && bash "$extra"
done
