#!/usr/bin/env bash
# End-to-end: the call road of the real qd321 in tmux (80x25), in a demo
# directory (telorin --demo), dialing through telorin-modem on a
# pseudo-terminal behind "COM1": a logged call with notes, a second logged
# call ended with ESC, a busy number with Redial off. Checks the screen, the
# call log, the list file and every byte the modem received.
# Usage: call_e2e.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
sock="telorin-call-$$"
limit=${E2E_TIMEOUT:-40}  # seconds any one wait may take (generous: the machine may be loaded)
pane=call
# shellcheck source=tests/e2e/tmux_lib.sh
. "$(dirname "$0")/tmux_lib.sh"
use_scratch
d="$work/demo"

# Compares a file's bytes from offset $2 on with the expected bytes.
bytes_from() { tail -c +"$(($2 + 1))" "$1"; }
same_bytes() {  # what want got
  if [ "$2" != "$3" ]; then
    fail "$1"
    echo "  want: $(printf '%s' "$2" | od -An -c | tr -s ' ' | tr -d '\n')"
    echo "  got:  $(printf '%s' "$3" | od -An -c | tr -s ' ' | tr -d '\n')"
  fi
}
size() { stat -c %s "$1"; }
line_of() { sed -n "$2p" "$1"; }  # line N of a file, CR kept

# The log's date and time columns for each second from $1 to $2, zeros as O.
stamps() {
  local s
  for ((s = $1; s <= $2; s++)); do
    printf '%s   %s\n' "$(date -d "@$s" '+%b %e, %Y')" "$(date -d "@$s" '+%l:%M:%S %P')" | tr 0 O
  done
}

# The demo directory as an installed `telorin --demo` makes it; its qd321,
# without a terminal here, ends at once and its modem with it. Then
# telorin-modem with a log of the bytes it receives takes its place (results
# 8 s after a dial command: the result wait stays on screen 5 s).
cmake --install "$build" --prefix "$work/prefix" >/dev/null
"$work/prefix/bin/telorin" --demo -d "$d" </dev/null >/dev/null 2>&1 || true
[ -f "$d/qd.lst" ] && [ -f "$d/qd.cnf" ] || fail "telorin --demo did not make the directory ready"
end=$((SECONDS + limit))
while [ -L "$d/COM1" ] && [ "$SECONDS" -le "$end" ]; do sleep 0.05; done
[ ! -L "$d/COM1" ] || fail "the demo modem did not stop"

mlog="$work/modem.log"
"$build"/telorin-modem --dir "$d" --log "$mlog" --delay 8000 --until-pid $$ >"$work/modem.out" 2>&1 &
modem=$!
end=$((SECONDS + limit))
until grep -q '^ready ' "$work/modem.out" 2>/dev/null || [ "$SECONDS" -gt "$end" ]; do sleep 0.05; done
grep -q '^ready ' "$work/modem.out" || {
  echo "FAIL: telorin-modem did not start: $(cat "$work/modem.out")"
  exit 1
}
touch "$mlog"

t -f /dev/null new-session -d -s call -x 80 -y 25 -c "$d" \
  "'$build/qd321'; echo \$? >'$work/status'; sleep 600"

cr=$'\r'
prepare="ATH0${cr}AT S8=2 S11=100${cr}AT S7=45 M1 X4 V1 Q0 L3${cr}"
header="$(printf 'Name%41sDate%11sTime%7sLength' '' '' '')$cr"
rule="$(printf '\xcd%.0s' $(seq 78))$cr"

# Dials the highlighted entry and waits for the result wait; checks the
# dialing window and that no OK wait ran out (1 s after the hang-up and 2 s
# after the initialisation string, not 7 s more). $1 the name, $2 the note
# and $3 the number as shown.
dial_to_result_wait() {
  local tp td
  key Enter
  wait_row 25 " Preparing the modem..." || return 1
  tp=$(now)
  wait_row 25 " Dialing..." || return 1
  td=$(now)
  wait_for "- Lift phone and press ENTER to talk." || return 1
  wait_row 10 "$1" || return 1
  wait_row 11 "$2" || return 1
  wait_row 12 "$3" || return 1
  wait_row 13 " Try #1 " || return 1
  echo "  preparing the modem took $(elapsed "$tp" "$td") s"
  awk -v a="$tp" -v b="$td" 'BEGIN {exit !(b - a < 8)}' ||
    fail "preparing the modem took $(elapsed "$tp" "$td") s: an OK wait ran out"
}

# 1. Note Taking on; ENTER dials Ada Example (555-0100: rings until taken),
#    ENTER takes the call, F5 notes, "q" ends it, F1 saves the final notes.
scenario_notes() {
  wait_for "Total entries: 6" || return 1
  wait_row 25 "Rings until you take the call: ENTER" || return 1
  key F7
  wait_for "Note Taking:   Yes    F7" || return 1
  [ "$(line_of "$d/qd.cnf" 27)" = " 1 $cr" ] || fail "qd.cnf line 27 is not ' 1 ' after F7"

  dial_to_result_wait "Ada Example" "Rings until you take the call: ENTER" "555-O1OO" || return 1
  same_bytes "bytes before the result wait" "${prepare}ATDT5550100$cr" "$(bytes_from "$mlog" 0)"

  local before after length
  before=$(date +%s)
  key Enter
  wait_for "Press ESC when your call is done." || return 1
  after=$(date +%s)
  wait_for "Press F5 to take notes." || return 1
  wait_match 25 "Call timer: OO:OO:(O[2-9]|[1-5][O1-9])" || return 1  # the timer runs
  same_bytes "bytes after ENTER" "${prepare}ATDT5550100${cr}ATH0$cr" "$(bytes_from "$mlog" 0)"

  key F5
  wait_for "Type your comments and notes below.  Press F1 to go back." || return 1
  t send-keys -t call -l "Asked for the 0800 line"
  wait_row 4 "Asked for the 0800 line" || return 1
  key F1
  wait_gone "Type your comments and notes below." || return 1
  wait_for "Press ESC when your call is done." || return 1

  key q
  wait_for "Type any notes.  Press F1 to save/end call.  Call's length was: " || return 1
  wait_row 4 "Asked for the 0800 line" || return 1  # the notes of this call stay
  length=$(row 2 | sed -n "s/.*Call's length was: \([O0-9:]*\).*/\1/p")
  key F1
  wait_for "Total entries: 6" || return 1
  wait_row 25 "Calls: 1" || return 1

  # The log: its header, then the record.
  local log="$d/qd.log" record
  [ -f "$log" ] || {
    fail "no qd.log after the call"
    return 1
  }
  [ "$(line_of "$log" 1)" = "$header" ] || fail "log header line 1: '$(line_of "$log" 1)'"
  [ "$(line_of "$log" 2)" = "$rule" ] || fail "log header line 2 is not 78 double lines"
  [ "$(line_of "$log" 3)" = "$cr" ] || fail "log line 3 is not empty"
  record=$(line_of "$log" 4)
  local name
  name=$(printf '%-41s' "Ada Example")
  [ "${record:0:41}" = "$name" ] || fail "log record name columns: '${record:0:41}'"
  # The stamps are taken whole first: grep -q leaving early would fail the pipe.
  grep -qxF -- "${record:41:26}" <<<"$(stamps "$before" "$after")" ||
    fail "log record date and time '${record:41:26}' not between $(date -d "@$before" +%T) and $(date -d "@$after" +%T)"
  [ "${record:67}" = "   $length$cr" ] || fail "log record length '${record:67}', want '   $length' (the one shown)"
  [[ "$length" =~ ^OO:OO:(O[2-9]|[1-5][O1-9])$ ]] || fail "call length '$length': want 2 to 59 s, zeros as O"
  [ "$(line_of "$log" 5)" = "  Telephone number: 555-0100$cr" ] || fail "log line 5: '$(line_of "$log" 5)'"
  [ "$(line_of "$log" 6)" = "  Asked for the 0800 line$cr" ] || fail "log line 6: '$(line_of "$log" 6)'"
  [ "$(wc -l <"$log")" = 6 ] || fail "log has $(wc -l <"$log") lines, want 6"

  # The call count raised in the list file.
  [ "$(line_of "$d/qd.lst" 1)" = "$(printf '%-36s %d' "Ada Example" 1)$cr" ] ||
    fail "list entry 1: '$(line_of "$d/qd.lst" 1)'"
  # Nothing more went to the modem after the call was taken.
  same_bytes "bytes after the call" "${prepare}ATDT5550100${cr}ATH0$cr" "$(bytes_from "$mlog" 0)"
}

# 2. Note Taking off; the same entry again, ESC ends the call: the existing
#    log gets three lines and no second header, the count becomes 2.
scenario_esc() {
  local from
  from=$(size "$mlog")
  key F7
  wait_for "Note Taking:    No    F7" || return 1
  dial_to_result_wait "Ada Example" "Rings until you take the call: ENTER" "555-O1OO" || return 1
  key Enter
  wait_for "Press ESC when your call is done." || return 1
  screen | grep -qF "Press F5 to take notes." && fail "F5 offered with Note Taking off"
  key Escape
  wait_row 25 "Calls: 2" || return 1
  wait_for "Total entries: 6" || return 1
  screen | grep -qF "Type any notes." && fail "final notes with Note Taking off"

  local log="$d/qd.log"
  [ "$(wc -l <"$log")" = 9 ] || fail "log has $(wc -l <"$log") lines after the second call, want 9"
  [ "$(line_of "$log" 7)" = "$cr" ] || fail "log line 7 is not empty"
  [ "$(line_of "$log" 8 | cut -c1-41)" = "$(printf '%-41s' "Ada Example")" ] ||
    fail "second record: '$(line_of "$log" 8)'"
  [ "$(line_of "$log" 9)" = "  Telephone number: 555-0100$cr" ] || fail "log line 9: '$(line_of "$log" 9)'"
  [ "$(grep -c '^Name ' "$log")" = 1 ] || fail "the log header was written again"
  [ "$(line_of "$d/qd.lst" 1)" = "$(printf '%-36s %d' "Ada Example" 2)$cr" ] ||
    fail "list entry 1 after the second call: '$(line_of "$d/qd.lst" 1)'"
  same_bytes "bytes of the second call" "${prepare}ATDT5550100${cr}ATH0$cr" "$(bytes_from "$mlog" "$from")"
}

# 3. Busy Bakery (555-0101: BUSY) with Redial off: "Busy!" on row 25, then the
#    list at the same entry; nothing logged, no count raised, no hang-up sent.
scenario_busy() {
  local from lines
  from=$(size "$mlog")
  lines=$(wc -l <"$d/qd.log")
  wait_for "Redial:         No    F6" || return 1
  key Down
  wait_row 25 "The simulated modem says BUSY" || return 1
  dial_to_result_wait "Busy Bakery" "The simulated modem says BUSY" "555-O1O1" || return 1
  wait_row 25 " Busy!" || return 1
  wait_gone "- Lift phone and press ENTER to talk." || return 1
  wait_for "Total entries: 6" || return 1
  wait_row 25 "The simulated modem says BUSY (numbers ending in 1)" || return 1
  wait_row 25 "Calls: 0" || return 1
  [ "$(wc -l <"$d/qd.log")" = "$lines" ] || fail "a busy call was logged"
  [ "$(line_of "$d/qd.lst" 4)" = "$(printf '%-36s %d' "Busy Bakery" 0)$cr" ] ||
    fail "list entry 2 after busy: '$(line_of "$d/qd.lst" 4)'"
  same_bytes "bytes of the busy call" "${prepare}ATDT5550101$cr" "$(bytes_from "$mlog" "$from")"
}

scenario_notes || true
scenario_esc || true
scenario_busy || true

# F3 ends the program with status 0.
key F3
end=$((SECONDS + limit))
until [ -s "$work/status" ] || [ "$SECONDS" -gt "$end" ]; do sleep 0.05; done
[ "$(cat "$work/status" 2>/dev/null)" = 0 ] || fail "qd321 did not end with status 0 after F3"

if [ "$failures" -ne 0 ]; then
  echo "call e2e: $failures failure(s)"
  exit 1
fi
echo "call e2e: 3 scenarios passed"
