#!/usr/bin/env bash
# Builds Telorin and starts it in a data directory (default: ~/telorin), made
# ready on first use with the title banner, a sample list and a configuration,
# with the simulated modem behind "COM1" until Telorin ends.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top"/tools/install-deps.sh
cmake -S "$top" -B "$top"/build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTELORIN_TESTS=OFF >/dev/null
cmake --build "$top"/build -j"$(nproc)" --target qd321 qdren title_dat telorin-modem
dir=${1:-$HOME/telorin}
shift || true
"$top"/tools/demo-dir.sh "$top"/build "$dir" $$
cd "$dir"
exec "$top"/build/qd321 "$@"
