#!/usr/bin/env bash
# End-to-end: the demo as a user gets it from an installed Telorin (and from
# tools/run.sh, which runs the same launcher). `telorin --demo` from an
# install in a scratch prefix, in tmux (80x25) with a scratch HOME: the data
# directory is the launcher's, made ready with the banner, the sample list and
# a configuration; qd321 dials through the simulated modem behind "COM1",
# which goes when qd321 ends. Usage: demo_e2e.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
sock="telorin-demo-$$-0"
runs=0
work=$(mktemp -d)
trap 'tmux -L "$sock" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
pane=demo
# shellcheck source=tests/e2e/tmux_lib.sh
. "$(dirname "$0")/tmux_lib.sh"

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
home=$work/home
d=$home/.local/share/telorin

# Each run gets a tmux server of its own: a new session on a server that is
# still going away can fail.
start() {
  t kill-server 2>/dev/null || true
  runs=$((runs + 1))
  sock="telorin-demo-$$-$runs"
  t -f /dev/null new-session -d -s demo -x 80 -y 25 -c "$work" \
    "env -u XDG_DATA_HOME HOME='$home' '$prefix/bin/telorin' --demo; echo \$? >'$work/status'; sleep 600"
}

# Waits up to 20 s for the text on row 25 (a dial takes the modem's 4 s).
wait_status_row() {
  for _ in $(seq 200); do
    [[ "$(screen | sed -n 25p)" == *"$1"* ]] && return 0
    sleep 0.1
  done
  fail "row 25 did not show: $1"
  screen | sed 's/^/  | /'
  return 1
}

link_gone() {  # the modem removed its link, within 10 s
  for _ in $(seq 100); do
    [ -L "$1" ] || return 0
    sleep 0.1
  done
  return 1
}

# 1. A new directory: banner, sample list, configuration, modem behind COM1.
start
wait_for "Total entries: 6" || true
wait_for "Busy Bakery" || true
[ -f "$d/title.dat" ] || fail "no title.dat"
[ "$(stat -c %a "$d/qd.cnf" 2>/dev/null)" = 600 ] || fail "qd.cnf missing or not owner-only"
[ "$(tr -cd '\n' <"$d/qd.cnf" | wc -c)" = 27 ] || fail "qd.cnf does not have 27 lines"
[ "$(tr -cd '\n' <"$d/qd.lst" | wc -c)" = 18 ] || fail "qd.lst does not hold 6 entries"
target=$(readlink "$d/COM1" || true)
case "$target" in
  /dev/pts/*) ;;
  *) fail "COM1 is not a link to a pseudo-terminal: '$target'" ;;
esac

# 2. A call through the demo's modem: Busy Bakery answers BUSY.
t send-keys -t demo Down
wait_status_row "The simulated modem says BUSY" || true
t send-keys -t demo Enter
wait_status_row " Dialing..." || true
wait_for "- Lift phone and press ENTER to talk." || true
wait_status_row " Busy!" || true
wait_status_row "The simulated modem says BUSY (numbers ending in 1)" || true
wait_for "Total entries: 6" || true

# 3. F3 ends qd321 (status 0 through the launcher); the modem follows and
#    takes its link away.
t send-keys -t demo F3
link_gone "$d/COM1" || fail "COM1 still there after qd321 ended"
for _ in $(seq 50); do [ -s "$work/status" ] && break; sleep 0.1; done
[ "$(cat "$work/status" 2>/dev/null)" = 0 ] || fail "telorin --demo did not end with status 0 after F3"

# 4. Again in the same directory: what is there is kept.
list_record "Added By Hand" 3 "" "555-0199" >>"$d/qd.lst"
start
wait_for "Total entries: 7" || true
wait_for "Added By Hand" || true
t send-keys -t demo F3
link_gone "$d/COM1" || fail "COM1 still there after the second run"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "demo e2e: all passed"
