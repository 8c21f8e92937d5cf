#!/usr/bin/env bash
# End-to-end on the installed programs: contacts imported with
# `telorin import` into a fresh data directory, then qd321 (started by the
# launcher) in tmux (80x25) shows the entries and dials one through
# telorin-modem behind "COM1"; the call's record comes back out with
# `telorin log qd --csv`. Usage: lists_e2e.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
sock="telorin-lists-$$"
pane=lists
# shellcheck source=tests/e2e/tmux_lib.sh
. "$(dirname "$0")/tmux_lib.sh"
use_scratch

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
bin=$prefix/bin
d=$work/data

# A phone's export: a 2.1 card with a quoted-printable name and two numbers,
# and a 3.0 card; imported from the directory the user is in.
mkdir -p "$work/home"
printf '%s\r\n' "BEGIN:VCARD" "VERSION:2.1" "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Baker;Ann;;;" \
  "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Ann B=C3=A1ker" "TEL;CELL:555-0188" "TEL;WORK;VOICE:555-0101" \
  "NOTE:Bakery on the corner" "END:VCARD" \
  "BEGIN:VCARD" "VERSION:3.0" "FN:Łukasz Nowak" "TEL;TYPE=HOME:+48 22 765 43 21" "END:VCARD" \
  >"$work/home/contacts.vcf"
out=$(cd "$work/home" && "$bin/telorin" -d "$d" import contacts.vcf) || fail "telorin import ended with $?"
[ "$out" = "imported 3 entries into qd.lst from contacts.vcf (0 duplicates skipped, 0 names shortened, 1 name transliterated, 0 left out)" ] ||
  fail "telorin import said: $out"

# The configuration on COM1 with Note Taking off; telorin-modem behind COM1.
qd_cnf >"$d/qd.cnf"
chmod 600 "$d/qd.cnf"
mlog=$work/modem.log
"$bin/telorin-modem" --dir "$d" --log "$mlog" --until-pid $$ >"$work/modem.out" 2>&1 &
modem=$!
for _ in $(seq 200); do
  grep -q '^ready ' "$work/modem.out" 2>/dev/null && break
  sleep 0.05
done
grep -q '^ready ' "$work/modem.out" || {
  echo "FAIL: telorin-modem did not start: $(cat "$work/modem.out")"
  exit 1
}

t -f /dev/null new-session -d -s lists -x 80 -y 25 -c "$work/home" \
  "env LANG=C.UTF-8 '$bin/telorin' -d '$d'; sleep 600"

# The imported entries, the first highlighted with its note on the info line.
wait_for "Total entries: 3" || true
wait_for "Ann Báker (mobile)" || true
wait_for "Ann Báker (work)" || true
wait_for "Lukasz Nowak" || true
row 25 | grep -qF "Bakery on the corner" || fail "row 25 does not show the first entry's note: $(row 25)"

# Dial it: the modem receives the imported number; take the call, end it.
t send-keys -t lists Enter
wait_for "- Lift phone and press ENTER to talk." || true
row 12 | grep -qF "555-O188" || fail "row 12 does not show the number: $(row 12)"
for _ in $(seq 100); do
  grep -qa 'ATDT5550188' "$mlog" && break
  sleep 0.1
done
grep -qa 'ATDT5550188' "$mlog" || fail "the modem did not receive ATDT5550188: $(tr '\r' ' ' <"$mlog")"
t send-keys -t lists Enter
wait_for "Press ESC when your call is done." || true
t send-keys -t lists Escape
wait_for "Total entries: 3" || true
for _ in $(seq 100); do
  [ -s "$d/qd.log" ] && break
  sleep 0.1
done

# The call comes back out of the log as one CSV row.
csv=$(cd "$work/home" && "$bin/telorin" -d "$d" log qd --csv) || fail "telorin log ended with $?"
[ "$(sed -n 1p <<<"$csv")" = "Name,Number,Date,Start,Seconds,Notes$(printf '\r')" ] || fail "log CSV header: $csv"
sed -n 2p <<<"$csv" | grep -qE "^Ann Báker \(mobile\),555-0188,[0-9]{4}-[0-9]{2}-[0-9]{2},[0-9]{2}:[0-9]{2}:[0-9]{2},[0-9]+,"$'\r'"$" ||
  fail "log CSV row: $(sed -n 2p <<<"$csv")"
[ "$(wc -l <<<"$csv")" -eq 2 ] || fail "log CSV has not one row: $csv"
[ "$(sed -n 1p "$d/qd.lst" | cut -c37-)" = " 1"$'\r' ] || fail "the call count in qd.lst: $(sed -n 1p "$d/qd.lst")"

t send-keys -t lists F3
[ "$failures" -eq 0 ] && echo "lists e2e: all checks passed"
exit "$failures"
