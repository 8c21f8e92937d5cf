#!/usr/bin/env bash
# Builds and runs the address-book reading benchmark; prints figures (nothing is asserted).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j4 --target telorin-lists contacts_bench
"$build"/contacts_bench "$build"/telorin-lists
