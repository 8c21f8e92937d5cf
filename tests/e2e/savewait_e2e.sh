#!/usr/bin/env bash
# End-to-end: the real qd321 in tmux (80x25) saves while another program,
# stopped as Ctrl-Z stops one, holds the save lock: row 25 says so after a
# second and its clock goes on; once the holder goes on and lets go, the save
# is made and the screen given back. Usage: savewait_e2e.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
qd="$build/qd321"
sock="telorin-savewait-$$"
pane=e2e
# shellcheck source=tests/e2e/tmux_lib.sh
. "$(dirname "$0")/tmux_lib.sh"
use_scratch
command -v flock >/dev/null || { echo "flock(1) is missing"; exit 77; }

d="$work/lists"
mkdir -p "$d"
cp "$build/title.dat" "$d/"
qd_cnf >"$d/qd.cnf"
list_record "Ada" 0 "" "555-0100" >"$d/qd.lst"
redial() { sed -n 26p "$d/qd.cnf" | tr -d '\r'; }

t -f /dev/null new-session -d -s e2e -x 80 -y 25 -c "$d" "LC_ALL=C.UTF-8 $qd; sleep 600"
wait_for "Total entries: 1" || true

# The holder: flock(1) keeps the lock (not its child, which only waits for
# a line on the pipe to end), then is stopped.
mkfifo "$work/go"
flock -o "$d/.telorin.lock" cat "$work/go" >/dev/null &
holder=$!
for _ in $(seq 100); do flock -n "$d/.telorin.lock" true || break; sleep 0.1; done
kill -STOP "$holder"

key F6
wait_row 25 "Waiting for another Telorin program to finish saving..." || true
first=$(row 25 | grep -o 'Time:.*' || true)
sleep 1.5
second=$(row 25 | grep -o 'Time:.*' || true)
[ -n "$first" ] && [ "$first" != "$second" ] || fail "the clock stood still while waiting: '$first' '$second'"
[ "$(redial)" = " 0 " ] || fail "saved while the other program held the lock"

kill -CONT "$holder"
echo >"$work/go"
wait "$holder" || true
for _ in $(seq 100); do [ "$(redial)" = " 1 " ] && break; sleep 0.1; done
[ "$(redial)" = " 1 " ] || fail "F6 was not saved once the lock was free: '$(redial)'"
for _ in $(seq 100); do row 25 | grep -qF "Waiting for another" || break; sleep 0.1; done
! row 25 | grep -qF "Waiting for another" || fail "row 25 was not given back"

if [ "$failures" -eq 0 ]; then
  echo "savewait e2e: passed"
else
  dump
  echo "savewait e2e: $failures failures"
  exit 1
fi
