#!/usr/bin/env bash
# Builds Telorin and starts it in a data directory (default: ~/telorin), which
# gets the title banner on first use.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top"/tools/install-deps.sh
cmake -S "$top" -B "$top"/build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTELORIN_TESTS=OFF >/dev/null
cmake --build "$top"/build -j"$(nproc)" --target qd321 qdren title_dat
dir=${1:-$HOME/telorin}
shift || true
mkdir -p "$dir"
[ -e "$dir"/title.dat ] || cp "$top"/build/title.dat "$dir"/title.dat
cd "$dir"
exec "$top"/build/qd321 "$@"
