#!/usr/bin/env bash
# End-to-end: telorin-listen on telorin-modem's pseudo-terminal behind "COM1".
# A caller in blocked.lst is taken and hung up and logged "Blocked."; an
# allowed call rings until it stops and is logged with its rings; qd321 in
# tmux gets the port from the listener to dial, and then to listen with /C,
# and the listener takes it back each time qd321 ends; a modem that goes is told once and found again; SIGTERM
# ends it with status 0; a bad telorin.conf refuses to start.
# Usage: listen_e2e.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
sock="telorin-listen-$$"
limit=${E2E_TIMEOUT:-40}
pane=listen
# shellcheck source=tests/e2e/tmux_lib.sh
. "$(dirname "$0")/tmux_lib.sh"
use_scratch
command -v tmux >/dev/null || { echo "SKIP: no tmux"; exit 77; }
d="$work/data"
mkdir -p "$d"
cp "$build/title.dat" "$d/"
list_record "Far Modem" 0 "" "555-0100" >"$d/qd.lst"
list_record "Cruise line" 0 "" "1 (800) 555-0199" >"$d/blocked.lst"
qd_cnf TYPE ATZ >"$d/qd.cnf"

listener=
stop_listener() {
  [ -z "$listener" ] || { kill "$listener" 2>/dev/null || true; wait "$listener" 2>/dev/null || true; }
  listener=
}
trap 'stop_listener; scratch_cleanup' EXIT

start_modem() {  # telorin-modem options...
  "$build/telorin-modem" --dir "$d" --log "$work/modem.log" "$@" >>"$work/modem.out" 2>&1 &
  modem=$!
  local end=$((SECONDS + limit))
  until [ -L "$d/COM1" ] || [ "$SECONDS" -gt "$end" ]; do sleep 0.05; done
  [ -L "$d/COM1" ] || fail "telorin-modem made no link: $(cat "$work/modem.out")"
}
stop_modem() {
  kill "$modem" 2>/dev/null || true
  wait "$modem" 2>/dev/null || true
  modem=
}
# Waits until the file holds the fixed text.
wait_file() {  # file text (a failure ends the script)
  local end=$((SECONDS + limit))
  until grep -qaF -- "$2" "$1" 2>/dev/null; do
    [ "$SECONDS" -le "$end" ] || { fail "timed out waiting for '$2' in $(basename "$1")"; cat "$work/err" "$work/out"; modem_got | tail -20; return 1; }
    sleep 0.05
  done
}
modem_got() { tr '\r' '\n' <"$work/modem.log"; }

# A bad telorin.conf: nothing starts.
printf 'screening = sometimes\n' >"$d/telorin.conf"
set +e
err=$("$build/telorin-listen" --dir "$d" 2>&1 >/dev/null)
status=$?
set -e
[ "$status" = 2 ] || fail "a bad telorin.conf: status $status"
grep -q '^telorin-listen: telorin.conf:1: ' <<<"$err" || fail "a bad telorin.conf: $err"
printf '# the default rules\nscreening = listed\n' >"$d/telorin.conf"

# The blocked caller: rings 3 s after the modem starts, taken and hung up.
start_modem --ring-from 8005550199,CRUISES --ring-after 3000 --rings 4
"$build/telorin-listen" --dir "$d" >"$work/out" 2>"$work/err" &
listener=$!
wait_file "$work/out" "  8005550199  Cruise line  blocked"
wait_file "$work/modem.log" $'ATH0\r'
modem_got | grep -qx 'ATH1' || fail "no ATH1: $(modem_got | tr '\n' ' ')"
grep -qaF '  Blocked.' "$d/qd.log" || fail "the blocked call is not logged"
grep -qaF 'Cruise line' "$d/qd.log" || fail "the blocked call is not logged under its rule"
[ "$(sed -n 2p "$d/telorin-listen.pid")" = holding ] || fail "the listener's note does not say holding"

# qd321 dials through the port the listener holds.
: >"$work/modem.log"
t -f /dev/null new-session -d -s listen -x 80 -y 25 -c "$d" \
  "'$build/qd321'; echo \$? >'$work/status'; sleep 600"
wait_for "Total entries: 1"
key Enter
wait_row 25 " Dialing..."
wait_file "$work/modem.log" "ATDT"
wait_file "$work/err" "lent to process"
key Escape
sleep 1
key F3
end=$((SECONDS + limit))
until [ -s "$work/status" ] || [ "$SECONDS" -gt "$end" ]; do sleep 0.05; done
[ "$(cat "$work/status" 2>/dev/null)" = 0 ] || fail "qd321 did not end with status 0"
wait_file "$work/err" "taken back"
wait_file "$work/modem.log" "AT+VCID=1"
modem_got | grep -q '^ATDT.*5550100' || fail "the dial did not reach the modem: $(modem_got | tr '\n' ' ')"

# qd321 /C listens at its main list on the port it got from the listener.
# A server of its own: a new session on the server going away can fail.
rm -f "$work/status"
t kill-server
sock="telorin-listen-$$-2"
t -f /dev/null new-session -d -s listen -x 80 -y 25 -c "$d" \
  "'$build/qd321' /C; echo \$? >'$work/status'; sleep 600"
wait_for "Total entries: 1"
end=$((SECONDS + limit))
until [ "$(grep -c 'lent to process' "$work/err")" -ge 2 ] || [ "$SECONDS" -gt "$end" ]; do sleep 0.05; done
[ "$(grep -c 'lent to process' "$work/err")" -ge 2 ] || fail "qd321 /C did not get the port"
row 25 | grep -qF "No modem" && fail "qd321 /C found no modem: $(row 25)"
key F3
end=$((SECONDS + limit))
until [ "$(grep -c 'taken back' "$work/err")" -ge 2 ] || [ "$SECONDS" -gt "$end" ]; do sleep 0.05; done
[ "$(grep -c 'taken back' "$work/err")" -ge 2 ] || fail "the listener did not take the port back from qd321 /C"

# The modem goes (and its link with it; a link to nothing stands in): told
# once, found again when it is back.
stop_modem
[ -L "$d/COM1" ] || ln -s "$work/gone" "$d/COM1"
wait_file "$work/err" "trying again every 5 s"
[ "$(grep -c 'trying again' "$work/err")" = 1 ] || fail "the missing modem was told more than once"
sleep 6
[ "$(grep -c 'trying again' "$work/err")" = 1 ] || fail "the missing modem was told again: $(cat "$work/err")"
# An allowed call next, from the list's own entry. Its modem makes its link
# elsewhere, which then takes the old one's place at once: without "COM1"
# the port would be /dev/ttyS0.
mkdir "$work/next"
"$build/telorin-modem" --dir "$work/next" --log "$work/modem.log" \
  --ring-from 5550100,FAR --ring-after 8000 --rings 2 --ring-every 2000 >>"$work/modem.out" 2>&1 &
modem=$!
end=$((SECONDS + limit))
until [ -L "$work/next/COM1" ] || [ "$SECONDS" -gt "$end" ]; do sleep 0.05; done
ln -s "$(readlink "$work/next/COM1")" "$d/COM1.new"
mv -T "$d/COM1.new" "$d/COM1"
wait_file "$work/err" "the modem is back"
wait_file "$work/out" "  5550100  Far Modem  rang 2 times"
grep -qaF '  Rang 2 times.' "$d/qd.log" || fail "the allowed call is not logged"

# SIGTERM: the port let go, status 0, the note gone.
kill -TERM "$listener"
set +e
wait "$listener"
status=$?
set -e
listener=
[ "$status" = 0 ] || fail "SIGTERM: status $status"
[ ! -e "$d/telorin-listen.pid" ] || fail "the listener's note was left behind"

if [ "$failures" -ne 0 ]; then
  echo "--- stderr"; cat "$work/err"; echo "--- stdout"; cat "$work/out"
  exit 1
fi
echo "telorin-listen end to end: all checks passed"
