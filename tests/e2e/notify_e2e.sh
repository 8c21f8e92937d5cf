#!/usr/bin/env bash
# End-to-end: the real qd321 /C in tmux tells the desktop of a call. A private
# dbus-daemon is the session bus, a notification service on it records what
# it gets; telorin-modem rings twice from a number of the list, and nobody
# answers: "Incoming call", then "Missed call" in its place (replaces_id).
# Usage: notify_e2e.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
sock="telorin-notify-$$"
limit=${E2E_TIMEOUT:-40}
pane=notify
# shellcheck source=tests/e2e/tmux_lib.sh
. "$(dirname "$0")/tmux_lib.sh"
use_scratch
d="$work/data"
mkdir "$d"
bus=
server=
cleanup_bus() {
  [ -z "$server" ] || kill "$server" 2>/dev/null || true
  [ -z "$bus" ] || kill "$bus" 2>/dev/null || true
  scratch_cleanup
}
trap cleanup_bus EXIT

# Waits until the file $1 has a line matching $2.
wait_file() {
  local end=$((SECONDS + limit))
  until grep -q -- "$2" "$1" 2>/dev/null || [ "$SECONDS" -gt "$end" ]; do sleep 0.05; done
  grep -q -- "$2" "$1" 2>/dev/null
}

cat >"$work/bus.conf" <<CONF
<busconfig><type>session</type><listen>unix:path=$work/bus</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*"/><allow receive_sender="*"/><allow own="*"/></policy></busconfig>
CONF
dbus-daemon --nofork --nopidfile --config-file="$work/bus.conf" --print-address=1 \
  >"$work/address" 2>"$work/bus.log" &
bus=$!
wait_file "$work/address" '^unix:' || { echo "FAIL: dbus-daemon did not start"; exit 1; }
address=$(head -n 1 "$work/address")
"$build/notification-server" "$address" "$work/calls" 41 >"$work/server.out" 2>&1 &
server=$!
wait_file "$work/server.out" '^ready' || { echo "FAIL: no notification service: $(cat "$work/server.out")"; exit 1; }

printf 'Name,Number\nBob,555-0111\n' >"$work/contacts.csv"
"$build/telorin-lists" import "$work/contacts.csv" --dir "$d" >/dev/null
cr=$'\r'
qd_cnf >"$d/qd.cnf"
cp "$build/title.dat" "$d/"

"$build/telorin-modem" --dir "$d" --ring-from 5550111,"B SMITH" --ring-after 4000 --rings 2 \
  --until-pid $$ >"$work/modem.out" 2>&1 &
modem=$!
wait_file "$work/modem.out" '^ready ' || { echo "FAIL: telorin-modem did not start"; exit 1; }

t -f /dev/null new-session -d -s "$pane" -x 80 -y 25 -c "$d" \
  "env DBUS_SESSION_BUS_ADDRESS='$address' '$build/qd321' /C; sleep 600"
wait_for "A call is coming in:" || true
wait_file "$work/calls" 'Incoming call' || fail "no Incoming call notice"
wait_file "$work/calls" 'Missed call' || fail "no Missed call notice"
wait_row 25 "Missed call: Bob" || true

want="Telorin|0|Incoming call|Bob\\n5550111|call.incoming
Telorin|41|Missed call|Bob\\n5550111|call.unanswered"
got=$(cat "$work/calls" 2>/dev/null || true)
if [ "$got" != "$want" ]; then
  fail "the notices differ"
  echo "  want: $want"
  echo "  got:  $got"
fi
grep -q "Not answered." "$d/qd.log" 2>/dev/null || fail "the missed call was not logged"
[ "$failures" -eq 0 ] && echo "notify e2e: ok"
exit $((failures > 0))
