#!/usr/bin/env bash
# What the desktop notices cost qd321 /C: resident memory and threads at the
# main list with no session bus, and with a bus (a private dbus-daemon) after
# one call's notices went out; start-up to the first frame. Prints figures
# (nothing is asserted).
#   bench/notify_bench.sh [BUILD_DIR [OTHER_QD321]]
# OTHER_QD321: a qd321 built without the backend, measured the same way.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-${BUILD_DIR:-$top/build}}")
other=${2:+$(realpath "$2")}
cmake --build "$build" -j4 --target qd321 title_dat telorin-modem qd321_bench >/dev/null
work=$(mktemp -d)
sock=notify-bench-$$
bus_pid=
cleanup() {
  tmux -L "$sock" kill-server 2>/dev/null || true
  [ -z "$bus_pid" ] || kill "$bus_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cat >"$work/bus.conf" <<CONF
<busconfig><type>session</type><listen>unix:path=$work/bus</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*"/><allow receive_sender="*"/><allow own="*"/></policy></busconfig>
CONF
exec 3< <(dbus-daemon --nofork --nopidfile --config-file="$work/bus.conf" --print-address=1 2>/dev/null)
bus_pid=$!
read -r address <&3

# qd321 /C in a fresh directory, a call ringing once 1 s after the start;
# prints VmRSS and Threads 12 s later (the call told and missed).
measure() {
  local qd=$1 env_bus=$2 dir
  dir=$(mktemp -d "$work/run.XXXX")
  cp "$build/title.dat" "$dir/"
  "$build/telorin-modem" --dir "$dir" --background --ring-from 5550111,"B SMITH" \
    --ring-after 1000 --rings 1 >/dev/null
  tmux -L "$sock" new-session -d -s "m$RANDOM" -x 80 -y 25 \
    "cd '$dir' && env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR='$dir' $env_bus '$qd' /C"
  sleep 12
  local pid
  pid=$(pgrep -n -f "^$qd /C" || true)
  if [ -n "$pid" ]; then
    awk '/^VmRSS|^Threads/ {printf "%s %s %s  ", $1, $2, $3}' "/proc/$pid/status"
    echo
    kill "$pid"
  else
    echo "qd321 did not run"
  fi
}

for qd in "$build/qd321" $other; do
  echo "== $qd"
  echo "stripped size: $(strip -o "$work/s" "$qd" && stat -c %s "$work/s") bytes," \
    "$(ldd "$qd" | wc -l) shared objects"
  printf 'no session bus:       '
  measure "$qd" ""
  printf 'with a session bus:   '
  measure "$qd" "DBUS_SESSION_BUS_ADDRESS=$address"
  for i in 1 2 3; do
    "$build/qd321_bench" "$qd" "$build/title.dat" 1 2>/dev/null | grep 'start to first'
  done
done
