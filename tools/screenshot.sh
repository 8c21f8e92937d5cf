#!/usr/bin/env bash
# Makes doc/main-screen.svg, the README's picture of the main list, from a
# real capture: the programs built in BUILD_DIR (default build-run/, as
# tools/run.sh leaves it) installed in a scratch prefix, `telorin --demo` in
# tmux at 80x25 with a scratch HOME, the screen taken with its colours
# (capture-pane -e) once the list shows, and its cells drawn by
# tools/screen_svg.py. Needs tmux and python3.
#
#   tools/screenshot.sh [BUILD_DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build-run}" && pwd)
[ -x "$build/qd321" ] || { echo "screenshot.sh: no qd321 in $build: run tools/run.sh first" >&2; exit 1; }
work=$(mktemp -d)
sock="telorin-shot-$$"
trap 'tmux -L "$sock" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
mkdir -p "$work/home"
tmux -L "$sock" -f /dev/null new-session -d -s shot -x 80 -y 25 \
  "env -u XDG_DATA_HOME HOME='$work/home' LANG=C.UTF-8 '$work/prefix/bin/telorin' --demo; sleep 60"
tmux -L "$sock" set -g status off >/dev/null
end=$((SECONDS + 20))
until tmux -L "$sock" capture-pane -p -t shot | grep -qF "Total entries: 6"; do
  [ "$SECONDS" -le "$end" ] || { echo "screenshot.sh: the main list did not show" >&2; exit 1; }
  sleep 0.1
done
# Once more after the screen has settled.
sleep 0.5
tmux -L "$sock" capture-pane -e -p -t shot >"$work/screen.txt"
tmux -L "$sock" send-keys -t shot F3
python3 "$top/tools/screen_svg.py" "$work/screen.txt" "$top/doc/main-screen.svg"
echo "doc/main-screen.svg made from a capture of $build/qd321"
