#!/usr/bin/env bash
# Builds Telorin (in build-run/, without the tests) and starts it in a data
# directory (default: ~/telorin), which gets the title banner on first use.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top"/tools/install-deps.sh run
build="$top"/build-run
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTELORIN_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target qd321 qdren title_dat
dir=${1:-$HOME/telorin}
shift || true
mkdir -p "$dir"
[ -e "$dir"/title.dat ] || cp "$build"/title.dat "$dir"/title.dat
cd "$dir"
exec "$build"/qd321 "$@"
