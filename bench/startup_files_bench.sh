#!/usr/bin/env bash
# What qd321 does with its files before it first waits (its first frame is on
# the screen then): strace of the start-up in startup_bench's set-up (300-entry
# list, telorin-modem behind COM1, 80x25 pty), counted per name. Prints counts.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target qd321 title_dat telorin-modem startup_bench >/dev/null
if ! command -v strace >/dev/null; then
  echo "start-up files: strace is not installed: no counts"
  exit 0
fi
trace=$(mktemp)
trap 'rm -f "$trace"' EXIT
"$build"/startup_bench --trace "$trace" "$build"/qd321 "$build"/title.dat "$build"/telorin-modem
# Up to the first wait; a listing is an open of the working directory.
awk '
  /poll\(|select\(|epoll_wait\(/ { exit }
  /openat\(AT_FDCWD, "\.", .*O_DIRECTORY/ { listings++ }
  match($0, /(newfstatat|statx|stat|lstat)\(AT_FDCWD, "[^"\/]+"/) {
    split(substr($0, RSTART, RLENGTH), f, "\""); stats[f[2]]++
  }
  match($0, /openat\(AT_FDCWD, "[^"\/]+"/) {
    split(substr($0, RSTART, RLENGTH), f, "\""); if (f[2] != ".") opens[f[2]]++
  }
  END {
    printf "start-up files, before the first wait (strace): directory listed %d time(s)\n", listings
    n = split("qd.cnf qd.lst title.dat telorin.conf", names, " ")
    for (i = 1; i <= n; i++)
      printf "  %-12s stat/lstat %d, opened %d\n", names[i], stats[names[i]], opens[names[i]]
  }' "$trace"
