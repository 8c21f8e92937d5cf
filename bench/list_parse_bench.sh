#!/usr/bin/env bash
# Instructions per entry to parse a 300-entry list (callgrind counts
# instructions, so the figure is the same from run to run). Prints figures.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target list_parse_bench >/dev/null
"$build"/list_parse_bench 2000
if ! command -v valgrind >/dev/null; then
  echo "list parse: valgrind is not installed: no instruction count"
  exit 0
fi
out=$(mktemp)
trap 'rm -f "$out"' EXIT
valgrind --tool=callgrind --callgrind-out-file="$out" \
  --toggle-collect='telorin::ParseListFile*' "$build"/list_parse_bench 10 >/dev/null 2>&1
total=$(awk '/^summary:/ {print $2}' "$out")
awk -v t="$total" 'BEGIN {printf "list parse: %.0f instructions per entry (callgrind, 3000 entries)\n", t / 3000}'
