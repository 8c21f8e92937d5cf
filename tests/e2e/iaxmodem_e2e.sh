#!/usr/bin/env bash
# End-to-end against a modem written elsewhere: iaxmodem, a software modem
# with its own Hayes command interpreter on a pseudo-terminal, linked as
# "COM1". It echoes every command and, with no far end, answers every dial
# command with NO ANSWER after 45 s. It runs in a network namespace of its
# own with only the loopback device up; it registers nowhere (refresh 0) and
# its server is 127.0.0.1, so no packet leaves the namespace.
#
# 1. Default settings (word results): every OK wait is answered, the echo is
#    not taken for a result, NO ANSWER (no result of the dial loop) leaves the
#    result wait on screen, ESC there returns to the list.
# 2. Numeric results (V0 in the initialisation string): the OK waits are
#    answered by "0" CR after the echo; ESC in the result wait again.
# 3. Caller ID (/C): a far end (tests/e2e/iax_caller.py, in iaxmodem's
#    namespace) calls in with a calling number and name; iaxmodem reports
#    them after AT+VCID=1. The window names the list's entry for the number
#    (not the network's name), ENTER then ESC logs the call with the number.
# 4. telorin-listen on iaxmodem's port: a caller in blocked.lst is answered
#    and hung up within 4 s of the caller-ID report and logged "Blocked.";
#    an allowed caller rings until it gives up and is logged with its rings;
#    qd321 dials through the port the listener holds (the dial reaches the
#    IAX side, tests/e2e/iax_server.py), and once qd321 ends the listener
#    hears the next call.
#
# Exits 77 (skipped) where iaxmodem cannot run: not root, no iaxmodem, no
# unshare or ip, or no network namespace to be had.
# Usage: iaxmodem_e2e.sh BUILD_DIR
set -euo pipefail
skip() {
  echo "SKIP: $*"
  exit 77
}
[ "$(id -u)" = 0 ] || skip "iaxmodem must start as root"
command -v iaxmodem >/dev/null || skip "iaxmodem is not installed"
command -v unshare >/dev/null || skip "no unshare"
command -v ip >/dev/null || skip "no ip"
command -v tmux >/dev/null || skip "no tmux"
command -v nsenter >/dev/null || skip "no nsenter"
command -v python3 >/dev/null || skip "no python3"
unshare -n true 2>/dev/null || skip "no network namespace can be made here"
build=$(cd "$1" && pwd)

sock="telorin-iax-$$"
work=$(mktemp -d)
d="$work/data"
modem=
listener=
cleanup() {
  tmux -L "$sock" kill-server 2>/dev/null || true
  if [ -n "$listener" ]; then
    kill "$listener" 2>/dev/null || true
    wait "$listener" 2>/dev/null || true
  fi
  if [ -n "$modem" ]; then
    kill "$modem" 2>/dev/null || true
    wait "$modem" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
limit=${E2E_TIMEOUT:-40}  # seconds any one wait may take (generous: the machine may be loaded)
pane=iax
# shellcheck source=tests/e2e/tmux_lib.sh
. "$(dirname "$0")/tmux_lib.sh"

# The data directory: banner, one entry, "qd.cnf" on COM1 at 2400 with the
# given initialisation string.
mkdir -p "$d"
cp "$build/title.dat" "$d/"
list_record "Far Modem" 0 "iaxmodem with no far end" "555-0100" >"$d/qd.lst"
write_config() { qd_cnf TYPE "$1" >"$d/qd.cnf"; }

# iaxmodem reads /etc/iaxmodem/NAME; a relative NAME reaches the scratch
# directory. Its own log would be /var/log/iaxmodem/NAME, which names a
# directory that does not exist, so it logs to its standard output instead.
cfg="$work/modem.cfg"
[ ! -e "/var$work" ] || skip "/var$work exists; iaxmodem would log into it"
printf '%s\n' "device $d/COM1" "owner root:root" "mode 660" "port 4570" "refresh 0" \
  "server 127.0.0.1" "peername telorin" "secret e2e" "codec slinear" >"$cfg"
timeout 600 unshare -n sh -c 'ip link set lo up && exec iaxmodem "$1"' sh "../..$cfg" \
  >"$work/iaxmodem.out" 2>&1 &
modem=$!
end=$((SECONDS + limit))
until [ -L "$d/COM1" ] || [ "$SECONDS" -gt "$end" ] || ! kill -0 "$modem" 2>/dev/null; do
  sleep 0.05
done
if [ ! -L "$d/COM1" ]; then
  echo "FAIL: iaxmodem did not make its device: $(cat "$work/iaxmodem.out")"
  exit 1
fi

# Each run gets a tmux server of its own: a new session on a server that is
# still going away can fail.
runs=0
start() {  # [switch [entries]]
  t kill-server 2>/dev/null || true
  runs=$((runs + 1))
  sock="telorin-iax-$$-$runs"
  rm -f "$work/status"
  t -f /dev/null new-session -d -s iax -x 80 -y 25 -c "$d" \
    "'$build/qd321' ${1:-}; echo \$? >'$work/status'; sleep 600"
  wait_for "Total entries: ${2:-1}"
}
stop() {
  key F3
  local end=$((SECONDS + limit))
  until [ -s "$work/status" ] || [ "$SECONDS" -gt "$end" ]; do sleep 0.05; done
  [ "$(cat "$work/status" 2>/dev/null)" = 0 ] || fail "qd321 did not end with status 0 after F3"
}

# Dials the entry and waits for the result wait. With every OK answered the
# modem is prepared in about 3 s (1 s after the hang-up, 2 s after the
# initialisation string); one OK wait running out would add 7 s.
dial() {
  local tp td
  key Enter
  wait_row 25 " Preparing the modem..." || return 1
  tp=$(now)
  wait_row 25 " Dialing..." || return 1
  td=$(now)
  wait_for "- Lift phone and press ENTER to talk." || return 1
  wait_row 12 "555-O1OO" || return 1
  echo "  preparing the modem took $(elapsed "$tp" "$td") s"
  awk -v a="$tp" -v b="$td" 'BEGIN {exit !(b - a < 8)}' ||
    fail "preparing the modem took $(elapsed "$tp" "$td") s: an OK wait ran out"
}

# Watches the result wait for $1 seconds: it must stay, with no result text on
# row 25 (the echo and NO ANSWER are no results) and the status clock running.
hold_result_wait() {
  local end=$((SECONDS + $1)) first last
  first=$(row 25)
  while [ "$SECONDS" -lt "$end" ]; do
    if ! screen | grep -qF -- "- Lift phone and press ENTER to talk."; then
      fail "the result wait ended by itself"
      dump
      return 1
    fi
    if row 25 | grep -qE 'Busy!|No answer\.|No dial tone\.|Modem doesn'; then
      fail "a result was read from the modem's echo or NO ANSWER: $(row 25)"
      return 1
    fi
    sleep 0.2
  done
  last=$(row 25)
  [ "$first" != "$last" ] || fail "the status clock stood still in the result wait"
}

# ESC in the result wait: "Returning to the menu...", then the list.
give_up() {
  key Escape
  wait_for "Total entries: 1" || return 1
  screen | grep -qF -- "- Lift phone" && fail "the call window is still there after ESC"
  wait_row 25 "iaxmodem with no far end" || return 1
}

# 1. Word results. The dial command's NO ANSWER comes 45 s after it; the
#    result wait is watched until 50 s after the dial.
scenario_words() {
  write_config "AT S7=45 M1 X4 V1 Q0 L3"
  start || return 1
  dial || return 1
  hold_result_wait 47 || return 1
  give_up || return 1
  stop
}

# 2. Numeric results, two dials: the second one's hang-up and initialisation
#    string are answered in numeric form only.
scenario_numeric() {
  write_config "AT S7=45 M1 X4 V0 Q0 L3"
  start || return 1
  dial || return 1
  hold_result_wait 3 || return 1
  give_up || return 1
  dial || return 1
  hold_result_wait 3 || return 1
  give_up || return 1
  stop
}

# 3. A call comes in. iaxmodem refuses a call within 5 s of its last hang-up
#    (the end of scenario 2), and the list needs about 3 s to prepare it.
scenario_caller_id() {
  local caller
  write_config "AT S7=45 M1 X4 V1 Q0 L3"
  list_record "Bakery on Main" 0 "the far end that calls in" "555-0101" >>"$d/qd.lst"
  start /C 2 || return 1
  sleep 6
  nsenter -t "$iax_pid" -n python3 "$here/iax_caller.py" 127.0.0.1 4570 5550101 "BUSY BAKERY" 60 \
    >"$work/caller.out" 2>&1 &
  caller=$!
  wait_for "A call is coming in:" || { cat "$work/caller.out"; return 1; }
  wait_for "Bakery on Main      " || return 1
  wait_for "Telephone number: 5550101" || return 1
  screen | grep -qF "BUSY BAKERY" && fail "the network's name stood in for the list's"
  key Enter
  wait_for "Press ESC when your call is done." || return 1
  sleep 2
  key Escape
  wait_row 25 "iaxmodem with no far end" || return 1
  kill "$caller" 2>/dev/null || true
  wait "$caller" 2>/dev/null || true
  tr -d '\r' <"$d/qd.log" | grep -q '^Bakery on Main  ' || fail "no log record under the list's name"
  tr -d '\r' <"$d/qd.log" | grep -qx '  Telephone number: 5550101' ||
    fail "the log record lacks the caller's number: $(tr -d '\r' <"$d/qd.log" | tail -3)"
  stop
}

# Waits until the file holds the fixed text; fails after $limit seconds.
wait_file() {  # file text
  local end=$((SECONDS + limit))
  until grep -qaF -- "$2" "$1" 2>/dev/null; do
    if [ "$SECONDS" -gt "$end" ]; then
      fail "timed out waiting for '$2' in $(basename "$1")"
      return 1
    fi
    sleep 0.05
  done
}
# The seconds a caller line says ("2.503 ringing" -> 2.503); empty when none.
when() { awk -v w="$2" '$2 == w {print $1; exit}' "$1"; }
call_in() {  # number name seconds out
  nsenter -t "$iax_pid" -n python3 "$here/iax_caller.py" 127.0.0.1 4570 "$1" "$2" "$3" >"$4" 2>&1
}

# 4. The listener.
scenario_listener() {
  local t_ring t_answer t_hangup status
  write_config "AT S7=45 M1 X4 V1 Q0 L3"
  list_record "Junk Calls Inc" 0 "a rule" "555-0199" >"$d/blocked.lst"
  rm -f "$d/qd.log"
  "$build/telorin-listen" --dir "$d" >"$work/listen.out" 2>"$work/listen.err" &
  listener=$!
  wait_file "$d/telorin-listen.pid" holding || return 1
  sleep 6  # prepared, and past iaxmodem's pause after the last call

  # A blocked caller.
  call_in 5550199 "JUNK CALLS" 30 "$work/junk.out"
  wait_file "$work/listen.out" "  5550199  Junk Calls Inc  blocked" || { cat "$work/junk.out"; return 1; }
  t_ring=$(when "$work/junk.out" ringing)
  t_answer=$(when "$work/junk.out" answered)
  t_hangup=$(when "$work/junk.out" "hung")
  if [ -z "$t_ring" ] || [ -z "$t_answer" ] || [ -z "$t_hangup" ]; then
    fail "the blocked caller did not see ringing, the answer and the hang-up: $(tr '\n' ' ' <"$work/junk.out")"
  else
    echo "  blocked call: answered $(elapsed "$t_ring" "$t_answer") s and hung up $(elapsed "$t_ring" "$t_hangup") s after the first ring"
    # The report comes with the first ring or after it: hung up within 4 s of
    # the ring is within 4 s of the report.
    awk -v a="$t_ring" -v b="$t_hangup" 'BEGIN {exit !(b - a < 4)}' ||
      fail "the blocked caller was hung up $(elapsed "$t_ring" "$t_hangup") s after the first ring"
  fi
  tr -d '\r' <"$d/qd.log" | grep -qx '  Blocked.' || fail "the blocked call is not logged"

  # An allowed caller gives up after 14 s; its rings stop, and 8 s later it is logged.
  sleep 6
  call_in 5550101 "BUSY BAKERY" 14 "$work/bakery.out"
  grep -q answered "$work/bakery.out" && fail "the allowed caller was answered"
  wait_file "$work/listen.out" "  5550101  Bakery on Main  rang" || return 1
  tr -d '\r' <"$d/qd.log" | grep -q '^  Rang [0-9]* times\{0,1\}\.$' || fail "the allowed call is not logged with its rings"

  # qd321 dials through the listener's port; the dial reaches the IAX side.
  sleep 6
  nsenter -t "$iax_pid" -n python3 "$here/iax_server.py" 127.0.0.1 4569 60 >"$work/server.out" 2>&1 &
  local server=$!
  wait_file "$work/server.out" listening || return 1
  start "" 2 || return 1
  dial || return 1
  wait "$server" || fail "the dial did not reach the IAX side: $(cat "$work/server.out")"
  grep -qx "dialled 5550100" "$work/server.out" || fail "the IAX side heard: $(cat "$work/server.out")"
  grep -qF "lent to process" "$work/listen.err" || fail "the listener did not lend the port"
  key Escape
  wait_for "Total entries: 2" || return 1
  stop
  wait_file "$work/listen.err" "taken back" || return 1

  # The next call after qd321 ends is the listener's again.
  sleep 8
  call_in 5550101 "BUSY BAKERY" 8 "$work/again.out"
  local end=$((SECONDS + limit))
  until [ "$(grep -c '  5550101  Bakery on Main  rang' "$work/listen.out")" -ge 2 ] || [ "$SECONDS" -gt "$end" ]; do
    sleep 0.1
  done
  [ "$(grep -c '  5550101  Bakery on Main  rang' "$work/listen.out")" -ge 2 ] ||
    fail "the listener did not hear the call after qd321: $(cat "$work/listen.out" "$work/listen.err")"

  kill -TERM "$listener"
  status=0
  wait "$listener" || status=$?
  listener=
  [ "$status" = 0 ] || fail "telorin-listen ended with $status after SIGTERM"
}

here=$(cd "$(dirname "$0")" && pwd)
iax_pid=$(pgrep -P "$modem" | head -1)

scenario_words || true
scenario_numeric || true
if [ -n "$iax_pid" ]; then
  scenario_caller_id || true
  scenario_listener || true
else
  fail "iaxmodem's process in its namespace was not found"
fi
kill -0 "$modem" 2>/dev/null || fail "iaxmodem ended during the test: $(cat "$work/iaxmodem.out")"

if [ "$failures" -ne 0 ]; then
  echo "iaxmodem e2e: $failures failure(s)"
  exit 1
fi
echo "iaxmodem e2e: 4 scenarios passed"
