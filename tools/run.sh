#!/usr/bin/env bash
# Builds Telorin (in build-run/, without the tests) and starts it in a data
# directory (default: ~/telorin), made ready on first use with the title
# banner, a sample list and a configuration, with the simulated modem behind
# "COM1" until Telorin ends.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top"/tools/install-deps.sh run
build="$top"/build-run
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTELORIN_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target qd321 qdren title_dat telorin-modem
dir=${1:-$HOME/telorin}
shift || true
"$top"/tools/demo-dir.sh "$build" "$dir" $$
cd "$dir"
exec "$build"/qd321 "$@"
