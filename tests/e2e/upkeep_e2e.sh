#!/usr/bin/env bash
# End-to-end: list upkeep on the real qd321 in tmux (80x25): add an entry,
# sort, load another list, the log in the built-in pager and in an outside
# viewer. Usage: upkeep_e2e.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
qd="$build/qd321"
sock="telorin-upkeep-$$"
work=$(mktemp -d)
trap 'tmux -L "$sock" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
pane=e2e
# shellcheck source=tests/e2e/tmux_lib.sh
. "$(dirname "$0")/tmux_lib.sh"

# Sends keys one send-keys at a time, as a typist would: fields and lists
# discard what was typed before they opened.
keys() {
  for k in "$@"; do
    t send-keys -t e2e "$k"
    sleep 0.2
  done
}

d="$work/lists"
bin="$work/bin"
mkdir -p "$d" "$bin"
cp "$build/title.dat" "$d/"
qd_cnf TYPE >"$d/qd.cnf"
{
  list_record "Mallory" 3 "third" "555-0103"
  list_record "alice" 1 "first" "555-0101"
} >"$d/qd.lst"
{
  list_record "Olga" 0 "other list" "555-0200"
} >"$d/other.lst"
printf 'log line one\r\nlog line two \xcd\xcd\r\n' >"$d/other.log"
# An outside viewer found on PATH only in lower case: it records its argument,
# what it read there with its mode, and the terminal modes it was given.
cat >"$bin/showlog" <<EOS
#!/bin/sh
echo "\$1" >"$work/viewed-name"
stat -c %a "\$1" >"$work/viewed-mode"
cat "\$1" >"$work/viewed"
stty -a >"$work/modes"
cat "\$1"
EOS
chmod 755 "$bin/showlog"

t -f /dev/null new-session -d -s e2e -x 80 -y 25 -c "$d" \
  "LC_ALL=C.UTF-8 PATH='$bin':\$PATH $qd; sleep 600"
wait_for "Total entries: 2" || true

# 1. Add an entry: it goes to the end with no calls.
keys F1 A Enter
wait_for "Add to Telorin's list" || true
keys "Zed Zulu" Enter "the last" Enter "555-0999" F1
wait_for "Total entries: 3" || true
[ "$(sed -n 7p "$d/qd.lst")" = "$(printf '%-36s 0\r' 'Zed Zulu')" ] ||
  fail "the new entry is not the third record: $(sed -n 7p "$d/qd.lst")"

# 2. Sort by name: case-insensitive, the previous file kept as qd.old.
keys F1 S Enter
wait_for "Sort telephone list" || true
keys Enter
# The list's total stands beside the sort window the whole time: the sort has
# ended (and taken in every key typed meanwhile) when its window has gone.
wait_gone "Sort telephone list" || true
wait_for "Total entries: 3" || true
names=$(sed -n '1~3p' "$d/qd.lst" | cut -c1-36 | sed 's/ *$//' | tr '\n' ',')
[ "$names" = "alice,Mallory,Zed Zulu," ] || fail "sorted names: $names"
[ -f "$d/qd.old" ] || fail "no qd.old after the sort"
[ ! -e "$d/mardow.tmp" ] || fail "mardow.tmp left after a completed sort"

# 3. Load another list by type-ahead.
keys F1 L Enter
wait_for "ENTER=pick   ESC=back" || true
keys o Enter
wait_for "Olga" || true
wait_for "Total entries: 1" || true

# 4. Its log in the built-in pager.
keys F1 V Enter
wait_for "log line two" || true
wait_for "Press any key to continue..." || true
keys x
wait_for "Total entries: 1" || true

# 5. The same log in an outside viewer named in capitals: on this UTF-8
#    terminal it reads a private UTF-8 copy, gone when it has ended.
# The configuration is read again on the next reload (ESC in the list of lists).
qd_cnf SHOWLOG >"$d/qd.cnf"
keys F1 L Enter
wait_for "ENTER=pick   ESC=back" || true
keys Escape F1 V Enter
for _ in $(seq 100); do [ -s "$work/modes" ] && break; sleep 0.1; done
wait_for "Total entries: 1" || true
wait_for "Olga" || true
[ "$(cat "$work/viewed" 2>/dev/null)" = "$(printf 'log line one\nlog line two \u2550\u2550')" ] ||
  fail "the viewer did not get the log in UTF-8: $(od -c "$work/viewed" | head -3)"
name=$(cat "$work/viewed-name" 2>/dev/null || true)
[[ "$name" =~ ^other\.log\.utf8\.[0-9]+$ ]] || fail "the viewer got the name: $name"
[ "$(cat "$work/viewed-mode" 2>/dev/null)" = 600 ] || fail "the copy was not owner-only"
[ -n "$name" ] && [ ! -e "$d/$name" ] || fail "the copy $name is still there"
[ "$(ls "$d" | grep -c utf8)" = 0 ] || fail "a copy was left: $(ls "$d")"
grep -q ' icanon' "$work/modes" || fail "the viewer's terminal was not in its normal modes"
# What the viewer wrote is painted over in full.
! screen | grep -qF "log line one" || fail "the viewer's output is still on the screen"

if [ "$failures" -eq 0 ]; then
  echo "upkeep e2e: 5 scenarios passed"
else
  echo "upkeep e2e: $failures failures"
  exit 1
fi
