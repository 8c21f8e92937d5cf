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
cleanup() {
  tmux -L "$sock" kill-server 2>/dev/null || true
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
entry() { printf '%-36s %d\r\n%-60s\r\n%-60s\r\n' "$1" 0 "$2" "$3"; }
entry "Far Modem" "iaxmodem with no far end" "555-0100" >"$d/qd.lst"
write_config() {
  {
    printf '%s\r\n' 1 2400 TYPE T 2 "$1" ATH0 ""
    for _ in 1 2 3 4 5 6 7 8 9 10; do printf '\r\n'; done
    printf '%s\r\n' 5 "" 0- ""
    for _ in 1 2 3 4 5; do printf ' 0 \r\n'; done
  } >"$d/qd.cnf"
}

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
  entry "Bakery on Main" "the far end that calls in" "555-0101" >>"$d/qd.lst"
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

here=$(cd "$(dirname "$0")" && pwd)
iax_pid=$(pgrep -P "$modem" | head -1)

scenario_words || true
scenario_numeric || true
if [ -n "$iax_pid" ]; then
  scenario_caller_id || true
else
  fail "iaxmodem's process in its namespace was not found"
fi
kill -0 "$modem" 2>/dev/null || fail "iaxmodem ended during the test: $(cat "$work/iaxmodem.out")"

if [ "$failures" -ne 0 ]; then
  echo "iaxmodem e2e: $failures failure(s)"
  exit 1
fi
echo "iaxmodem e2e: 3 scenarios passed"
