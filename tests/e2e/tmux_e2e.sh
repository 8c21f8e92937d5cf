#!/usr/bin/env bash
# End-to-end: the real qd321 in a real terminal (tmux, 80x25) in a scratch
# directory. Usage: tmux_e2e.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
qd="$build/qd321"
sock="telorin-e2e-$$"
work=$(mktemp -d)
trap 'tmux -L "$sock" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
pane=e2e
# shellcheck source=tests/e2e/tmux_lib.sh
. "$(dirname "$0")/tmux_lib.sh"

# Waits until the program in the pane has ended, up to 10 s; the pane then
# keeps what the program left on it.
wait_exit() {
  for _ in $(seq 100); do
    [ -s "$work/status" ] && return 0
    sleep 0.1
  done
  fail "program did not end"
  return 1
}
exit_status() { cat "$work/status"; }

# Each run gets a tmux server of its own: a new session on a server that is
# still going away can fail.
runs=0
start() {  # start DIR [ARGS...] (plain words only)
  local dir=$1
  shift
  t kill-server 2>/dev/null || true
  runs=$((runs + 1))
  sock="telorin-e2e-$$-$runs"
  rm -f "$work/status"
  t -f /dev/null new-session -d -s e2e -x 80 -y 25 -c "$dir" \
    "$qd $*; echo \$? >'$work/status'; sleep 600"
}

# 1. First run: configuration screen, F1 saves, the menu opens by itself.
d1="$work/first"
mkdir -p "$d1"
cp "$build/title.dat" "$d1/"
start "$d1"
wait_row 1 "Configure Telorin" || true
wait_row 3 "What COM port does your modem use?" || true
t send-keys -t e2e F1
wait_row 10 "ENTER=pick     ESC=back" || true
if [ -f "$d1/qd.cnf" ]; then
  [ "$(stat -c %a "$d1/qd.cnf")" = 600 ] || fail "qd.cnf mode is $(stat -c %a "$d1/qd.cnf")"
  [ "$(tr -cd '\n' <"$d1/qd.cnf" | wc -c)" = 27 ] || fail "qd.cnf does not have 27 lines"
  grep -q $'\r$' "$d1/qd.cnf" || fail "qd.cnf lines do not end in CR LF"
else
  fail "qd.cnf not written"
fi
t send-keys -t e2e Escape
wait_row 22 "Total entries: 1" || true
wait_for "Redial:         No    F6" || true

# 2. F6 switches Redial and rewrites qd.cnf at once.
t send-keys -t e2e F6
wait_for "Redial:        Yes    F6" || true
[ "$(sed -n 26p "$d1/qd.cnf")" = $' 1 \r' ] || fail "line 26 of qd.cnf is not ' 1 '"

# 3. F3 ends the program: blank screen, cursor at row 22, column 1.
t send-keys -t e2e F3
wait_exit || true
text=$(screen | tr -d ' \n')
[ -z "$text" ] || fail "screen not blank after F3: $text"
[ "$(t display -p -t e2e '#{cursor_y},#{cursor_x}')" = "21,0" ] ||
  fail "cursor after F3 at $(t display -p -t e2e '#{cursor_y},#{cursor_x}'), want row 22 column 1"

# 4. The next run keeps Redial on; Alt+3 ends it as F3 does.
start "$d1"
wait_row 10 "ENTER=pick     ESC=back" || true  # the first-start menu opens once per run
t send-keys -t e2e Escape
wait_for "Redial:        Yes    F6" || true
t send-keys -t e2e M-3
wait_exit || true
[ "$(exit_status)" = 0 ] || fail "exit status after F3 is $(exit_status), not 0"

# 5. Without title.dat: the missing-files window and the end.
d2="$work/missing"
mkdir -p "$d2"
start "$d2"
wait_row 11 "PROBLEM!  You are either in the wrong" || true
wait_exit || true
screen_is "$(dirname "$0")/golden/missing_files.txt" || true
[ "$(exit_status)" != 0 ] || fail "missing-files screen exited 0"

# 6. Not a terminal: one line on standard error and a failure status.
if out=$(cd "$d1" && "$qd" </dev/null 2>&1 >/dev/null); then
  fail "qd321 without a terminal exited 0"
fi
[ "$(printf '%s\n' "$out" | wc -l)" = 1 ] || fail "expected one error line, got: $out"

if [ "$failures" -eq 0 ]; then
  echo "e2e: 6 scenarios passed"
else
  echo "e2e: $failures failures"
  exit 1
fi
