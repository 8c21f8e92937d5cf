#!/usr/bin/env bash
# Builds Telorin (in build-run/, without the tests), installs it in
# build-run/stage and starts the demo as the installed launcher gives it
# (`telorin --demo`): the data directory given, else the launcher's
# ($XDG_DATA_HOME/telorin, default ~/.local/share/telorin), made ready with
# the title banner, a sample list and a configuration, and the simulated
# modem behind "COM1" until Telorin ends.
#
#   tools/run.sh [data-directory] [list-name] [/H] [/C]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top"/tools/install-deps.sh run
build="$top"/build-run
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTELORIN_TESTS=OFF >/dev/null
# Every program and file the install wants: the whole default target.
cmake --build "$build" -j"$(nproc)"
cmake --install "$build" --prefix "$build"/stage >/dev/null
args=(--demo)
if [ -n "${1:-}" ]; then args+=(-d "$1"); fi
shift || true
exec "$build"/stage/bin/telorin "${args[@]}" -- "$@"
