#!/usr/bin/env bash
# The run command as a new user meets it: a fresh clone of the committed tree
# (HEAD of the repository this script lies in; changes not committed are not
# in it), then `tools/run.sh DATA-DIR` in tmux (80x25) with HOME and
# XDG_DATA_HOME in scratch directories. It must build, install and reach the
# main list; F3 must end it with status 0; the clone must be left as clean as
# it was cloned, and the launcher's default directory untouched.
# Exits 77 (skipped) without tmux. Usage: fresh_clone_test.sh [BUILD_DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
command -v tmux >/dev/null || { echo "tmux is missing: skipped"; exit 77; }
sock="telorin-clone-$$"
pane=clone
# The build inside the clone takes most of the time.
limit=${E2E_BUILD_TIMEOUT:-600}
# shellcheck source=tests/e2e/tmux_lib.sh
. "$top/tests/e2e/tmux_lib.sh"
use_scratch

clone=$work/clone
git clone -q --no-hardlinks "$top" "$clone"
want=$(git -C "$top" rev-parse HEAD)
got=$(git -C "$clone" rev-parse HEAD)
[ "$got" = "$want" ] || fail "the clone is at $got, not at HEAD $want"

home=$work/home
xdg=$work/xdg
data=$work/data
mkdir -p "$home" "$xdg"
start=$(now)
t -f /dev/null new-session -d -s "$pane" -x 80 -y 25 -c "$clone" \
  "env HOME='$home' XDG_DATA_HOME='$xdg' tools/run.sh '$data'; echo \$? >'$work/status'; sleep 600"

# Until the main list of the demo's sample list shows, or tools/run.sh has
# ended (a failed build or install: the pane keeps its last words).
shown() { screen | grep -qF "Total entries: 6"; }
end=$((SECONDS + limit))
until shown || [ -s "$work/status" ] || [ "$SECONDS" -gt "$end" ]; do sleep 0.5; done
if shown; then
  echo "main list after $(elapsed "$start" "$(now)") s"
  screen | grep -qF "Ada Example" || { fail "the main list does not show the sample list"; dump; }
  key F3
  end=$((SECONDS + 20))
  until [ -s "$work/status" ] || [ "$SECONDS" -gt "$end" ]; do sleep 0.1; done
  status=$(cat "$work/status" 2>/dev/null || echo "none")
  [ "$status" = 0 ] || { fail "tools/run.sh ended with status $status after F3"; dump; }
else
  fail "no main list after $(elapsed "$start" "$(now)") s; tools/run.sh status: $(cat "$work/status" 2>/dev/null || echo "still running")"
  dump
fi

for f in qd.lst qd.cnf title.dat; do
  [ -f "$data/$f" ] || fail "the data directory has no $f"
done
[ ! -e "$xdg/telorin" ] && [ ! -e "$home/.local/share/telorin" ] ||
  fail "the launcher's default directory was made although a data directory was given"
dirty=$(git -C "$clone" status --porcelain)
[ -z "$dirty" ] || fail "the run left files the clone does not ignore: $dirty"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "fresh clone: the run command reached the main list and F3 ended it with status 0"
