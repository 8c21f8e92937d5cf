# Helpers the tmux end-to-end scripts share; source it after setting `sock`
# (the tmux server's socket name) and `pane` (the session's name). `limit`
# (seconds any one wait may take) defaults to E2E_TIMEOUT, else 10.
failures=0
limit=${limit:-${E2E_TIMEOUT:-10}}

t() { tmux -L "$sock" "$@"; }
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
screen() { t capture-pane -p -t "$pane"; }
row() { screen | sed -n "$1p"; }
dump() { screen | sed 's/^/  | /'; }
key() { t send-keys -t "$pane" "$@"; }
now() { date +%s.%N; }

# A scratch directory, $work, removed at exit together with the tmux server
# and the process $modem (when the script has started one). Call it once,
# before anything goes into $work.
use_scratch() {
  work=$(mktemp -d)
  modem=
  trap scratch_cleanup EXIT
}
scratch_cleanup() {
  t kill-server 2>/dev/null || true
  [ -z "$modem" ] || kill "$modem" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
# One list record, CR LF: name, calls, note, number.
list_record() { printf '%-36s %s\r\n%-60s\r\n%-60s\r\n' "$1" "$2" "$3" "$4"; }

# A qd.cnf, CR LF: COM1 at 2400, tone dialling, every dial option off; the
# viewer (default TYPE) and the initialisation string may be given.
qd_cnf() {
  printf '%s\r\n' 1 2400 "${1:-TYPE}" T 2 "${2:-AT S7=45 M1 X4 V1 Q0 L3}" ATH0 ""
  for _ in 1 2 3 4 5 6 7 8 9 10; do printf '\r\n'; done
  printf '%s\r\n' 5 "" 0- ""
  for _ in 1 2 3 4 5; do printf ' 0 \r\n'; done
}

elapsed() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.1f", b - a}'; }

# Waits until row N (0: any row) shows the text (a fixed string); fails
# after $limit seconds with the screen.
wait_row() {
  local n=$1 text=$2 end=$((SECONDS + limit))
  while [ "$SECONDS" -le "$end" ]; do
    if [ "$n" = 0 ]; then
      screen | grep -qF -- "$text" && return 0
    else
      row "$n" | grep -qF -- "$text" && return 0
    fi
    sleep 0.05
  done
  if [ "$n" = 0 ]; then fail "timed out waiting for '$text'"; else fail "timed out waiting for '$text' on row $n"; fi
  dump
  return 1
}
wait_for() { wait_row 0 "$1"; }

# Waits until row N matches the extended regular expression.
wait_match() {
  local end=$((SECONDS + limit))
  while [ "$SECONDS" -le "$end" ]; do
    row "$1" | grep -qE -- "$2" && return 0
    sleep 0.05
  done
  fail "timed out waiting for row $1 to match '$2'"
  dump
  return 1
}

# Waits until no row shows the text.
wait_gone() {
  local end=$((SECONDS + limit))
  while [ "$SECONDS" -le "$end" ]; do
    screen | grep -qF -- "$1" || return 0
    sleep 0.05
  done
  fail "timed out waiting for '$1' to go"
  dump
  return 1
}

# The whole pane against a golden capture (a file of the screen's rows, as
# capture-pane prints them); on a difference, the rows that differ.
screen_is() {
  local golden=$1 got want
  got=$(screen)
  want=$(cat "$golden")
  if [ "$got" != "$want" ]; then
    fail "the screen is not $(basename "$golden")"
    diff <(printf '%s\n' "$want") <(printf '%s\n' "$got") | sed 's/^/  | /'
    return 1
  fi
}
