#!/usr/bin/env bash
# End-to-end: the demo directory of tools/run.sh. qd321 in tmux (80x25) in a
# directory made by tools/demo-dir.sh, with telorin-modem behind "COM1" until
# qd321 ends. Usage: demo_e2e.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
top=$(cd "$(dirname "$0")/../.." && pwd)
sock="telorin-demo-$$-0"
runs=0
work=$(mktemp -d)
trap 'tmux -L "$sock" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
pane=demo
# shellcheck source=tests/e2e/tmux_lib.sh
. "$(dirname "$0")/tmux_lib.sh"

# As tools/run.sh does: prepare the directory, then qd321 in the same process.
cat >"$work/launch" <<EOS
#!/usr/bin/env bash
set -e
"$top"/tools/demo-dir.sh "$build" "\$1" \$\$
cd "\$1"
exec "$build"/qd321
EOS
chmod +x "$work/launch"

# Each run gets a tmux server of its own: a new session on a server that is
# still going away can fail.
start() {
  t kill-server 2>/dev/null || true
  runs=$((runs + 1))
  sock="telorin-demo-$$-$runs"
  t -f /dev/null new-session -d -s demo -x 80 -y 25 "$work/launch '$1'; sleep 600"
}

link_gone() {  # the modem removed its link, within 10 s
  for _ in $(seq 100); do
    [ -L "$1" ] || return 0
    sleep 0.1
  done
  return 1
}

# 1. A new directory: banner, sample list, configuration, modem behind COM1.
d="$work/demo"
start "$d"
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

# 2. F3 ends qd321; the modem follows and takes its link away.
t send-keys -t demo F3
link_gone "$d/COM1" || fail "COM1 still there after qd321 ended"

# 3. Again in the same directory: what is there is kept.
printf '%-36s %d\r\n%-60s\r\n%-60s\r\n' "Added By Hand" 3 "" "555-0199" >>"$d/qd.lst"
start "$d"
wait_for "Total entries: 7" || true
wait_for "Added By Hand" || true
t send-keys -t demo F3
link_gone "$d/COM1" || fail "COM1 still there after the second run"

# 4. A real modem's COM1 is left alone and no simulated modem starts.
r="$work/real"
mkdir -p "$r"
ln -s /dev/null "$r/COM1"
"$top"/tools/demo-dir.sh "$build" "$r" $$
[ "$(readlink "$r/COM1")" = /dev/null ] || fail "a real COM1 link was replaced"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "demo e2e: all passed"
