#!/usr/bin/env bash
# Makes a data directory ready to try Telorin without a modem: the title
# banner, a sample list "qd.lst" and a "qd.cnf" on COM1, each only when
# missing, and the simulated modem (telorin-modem) behind "COM1" until process
# PID (default: the caller) ends. A "COM1" that is not a link to a
# pseudo-terminal is a real modem's and is left alone. With TELORIN_RING_FROM
# set (NUMBER[,NAME]) the simulated modem rings with that caller ID.
#
#   tools/demo-dir.sh BUILD-DIR DATA-DIR [PID]
set -euo pipefail
build=$1
dir=$2
pid=${3:-$PPID}
mkdir -p "$dir"

# True when the directory holds a file of that name in any letter case.
has() { [ -n "$(find "$dir" -maxdepth 1 -iname "$1" -print -quit)" ]; }

has title.dat || cp "$build"/title.dat "$dir"/title.dat

# One entry of the list file: the name padded to 36 columns and the count,
# then the note and the number padded to 60.
entry() { printf '%-36s %d\r\n%-60s\r\n%-60s\r\n' "$1" "$2" "$3" "$4"; }

if ! has qd.lst; then
  {
    entry "Ada Example" 0 "Rings until you take the call: ENTER" "555-0100"
    entry "Busy Bakery" 0 "The simulated modem says BUSY (numbers ending in 1)" "555-0101"
    entry "Nobody Home" 0 "NO CARRIER: no answer (numbers ending in 2)" "555-0102"
    entry "Dead Line" 0 "NO DIALTONE (numbers ending in 3)" "555-0103"
    entry "Data Service" 0 "A data modem answers: CONNECT (numbers ending in 4)" "555-0104"
    entry "Pause and Extension" 0 "Each ~ is a pause before the extension" "(555) 010-4477 ~ 22#"
  } >"$dir"/qd.lst.tmp
  mv "$dir"/qd.lst.tmp "$dir"/qd.lst
fi

if ! has qd.cnf; then
  (
    umask 077
    {
      printf '%s\r\n' 1 2400 TYPE T 2 "AT S7=45 M1 X4 V1 Q0 L3" ATH0 ""
      for _ in 1 2 3 4 5 6 7 8 9 10; do printf '\r\n'; done  # macros A to J
      printf '%s\r\n' 5 "" 0- ""
      for _ in 1 2 3 4 5; do printf ' 0 \r\n'; done  # the dial options
    } >"$dir"/qd.cnf.tmp
    mv "$dir"/qd.cnf.tmp "$dir"/qd.cnf
  )
fi

port=$(find "$dir" -maxdepth 1 -iname com1 -print -quit)
if [ -n "$port" ] && ! readlink "$port" | grep -q '^/dev/pts/'; then
  exit 0  # a real modem's port
fi
[ -z "$port" ] || [ "$(basename "$port")" = COM1 ] || rm -f "$port"
# TELORIN_RING_FROM=NUMBER[,NAME]: a call comes in 15 s after the start.
call=()
[ -z "${TELORIN_RING_FROM:-}" ] || call=(--ring-from "$TELORIN_RING_FROM" --ring-after 15000)
"$build"/telorin-modem --dir "$dir" --until-pid "$pid" --background "${call[@]}" ||
  echo "demo-dir.sh: the simulated modem did not start; Telorin runs without it" >&2
