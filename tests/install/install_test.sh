#!/usr/bin/env bash
# The install tree: the manual pages lint clean in groff and mandoc and say
# what a new user needs; `cmake --install` into a scratch prefix (and with
# DESTDIR) puts every file in place, and the installed programs run.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
top=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

pages=(qd321 qdren telorin telorin-modem telorin-lists)

# Lint: no output at all from either checker.
for page in "${pages[@]}"; do
  src=$top/man/$page.1
  [ -f "$src" ] || { fail "no manual page $page.1"; continue; }
  out=$(groff -ww -man -z "$src" 2>&1) || fail "groff failed on $page.1"
  [ -z "$out" ] || fail "groff on $page.1: $out"
  out=$(mandoc -Tlint "$src" 2>&1) || true
  [ -z "$out" ] || fail "mandoc on $page.1: $out"
done

# The text as man shows it, without overstrikes.
rendered() { mandoc -Tascii "$top/man/$1.1" | sed 's/.\x08//g'; }

# (Read whole first: grep -q leaving a pipe early would fail it under pipefail.)
qd321_page=$(rendered qd321)
qdren_page=$(rendered qdren)
lists_page=$(rendered telorin-lists)
for section in NAME SYNOPSIS DESCRIPTION FILES KEYS "EXIT STATUS" "SEE ALSO"; do
  grep -q "^$section\$" <<<"$qd321_page" || fail "qd321(1) lacks the section $section"
done
for section in NAME SYNOPSIS DESCRIPTION FILES "EXIT STATUS" "SEE ALSO"; do
  grep -q "^$section\$" <<<"$qdren_page" || fail "qdren(1) lacks the section $section"
done
qd321_text=$(tr -s ' \n' '  ' <<<"$qd321_page")
for phrase in "80 columns and 25 rows" "status line takes one row" "F3" "Alt+1 .. Alt+0" \
  "F1 .. F10" "/H" "qd.cnf" ".lst" ".log" "title.dat" "code page 437" "iconv -f UTF-8 -t CP437" \
  "ln -s /dev/ttyUSB0 COM1" "/dev/ttyACM0" "dialout" "ModemManager" "ID_MM_DEVICE_IGNORE" \
  "--dial" "tel: link (RFC 3966)" ";ext="; do
  grep -qF -- "$phrase" <<<"$qd321_text" || fail "qd321(1) does not say: $phrase"
done
for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILES "EXIT STATUS" "SEE ALSO"; do
  grep -q "^$section\$" <<<"$lists_page" || fail "telorin-lists(1) lacks the section $section"
done
lists_text=$(tr -s ' \n' '  ' <<<"$lists_page")
for phrase in "telorin import" "vCard (2.1, 3.0 or 4.0)" "Phone 1 - Value" " ::: " "Name,Note,Number,Calls" \
  "Name,Number,Date,Start,Seconds,Notes" "--dry-run" ".old" "save lock" "300 entries" "byte for byte"; do
  grep -qF -- "$phrase" <<<"$lists_text" || fail "telorin-lists(1) does not say: $phrase"
done
# Both pages that name the list's ".old" copy say the same of it.
old_entry() { awk '/^ *name\.old$/ {on = 1; next} on && /^ *$/ {exit} on' <<<"$1" | tr -s ' \n' '  '; }
qd321_old=$(old_entry "$qd321_page")
lists_old=$(old_entry "$lists_page")
[ -n "$qd321_old" ] || fail "qd321(1) does not say what name.old holds"
[ "$qd321_old" = "$lists_old" ] ||
  fail "qd321(1) and telorin-lists(1) differ on name.old: '$qd321_old' / '$lists_old'"
telorin_text=$(rendered telorin | tr -s ' \n' '  ')
for phrase in "--demo" "telorin-modem(1)" "only when it has none" "is left alone" "until qd321 ends" \
  "qd321 --dial" "telorin-dial.desktop"; do
  grep -qF -- "$phrase" <<<"$telorin_text" || fail "telorin(1) does not say: $phrase"
done
qdren_text=$(tr -s ' \n' '  ' <<<"$qdren_page")
for phrase in ".dat" ".lst" "title.dat" "rovo20" "qd30" "qd.cnf" "--help" "--version" "An argument was refused"; do
  grep -qF -- "$phrase" <<<"$qdren_text" || fail "qdren(1) does not say: $phrase"
done

# The installed files of a prefix root ROOT.
check_tree() {
  local root=$1
  for prog in qd321 qdren telorin-modem telorin-lists telorin; do
    [ -x "$root/bin/$prog" ] || fail "$root/bin/$prog is not installed as a program"
  done
  if cmp -s "$build/title.dat" "$root/share/telorin/title.dat"; then
    [ "$(stat -c %s "$root/share/telorin/title.dat")" -eq 960 ] || fail "installed title.dat is not 960 bytes"
  else
    fail "$root/share/telorin/title.dat differs from the built banner"
  fi
  for page in "${pages[@]}"; do
    cmp -s "$top/man/$page.1" "$root/share/man/man1/$page.1" || fail "$page.1 not installed in $root"
  done
  cmp -s "$top/data/telorin-dial.desktop" "$root/share/applications/telorin-dial.desktop" ||
    fail "telorin-dial.desktop not installed in $root"
}

# The desktop entry: valid, a hidden terminal program for tel: and callto:
# links that runs the launcher's dial.
entry=$top/data/telorin-dial.desktop
out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate failed: $out"
[ -z "$out" ] || fail "desktop-file-validate: $out"
for line in "Exec=telorin dial %u" "Terminal=true" "NoDisplay=true" \
  "MimeType=x-scheme-handler/tel;x-scheme-handler/callto;"; do
  grep -qxF -- "$line" "$entry" || fail "telorin-dial.desktop lacks the line $line"
done

cmake --install "$build" --prefix "$work/prefix" >/dev/null
check_tree "$work/prefix"

DESTDIR=$work/dest cmake --install "$build" --prefix /opt/telorin >/dev/null
check_tree "$work/dest/opt/telorin"

# The installed programs run from there.
printf 'BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Ann\r\nTEL;CELL:555-0101\r\nEND:VCARD\r\n' >"$work/ann.vcf"
mkdir "$work/lists"
out=$("$work/prefix/bin/telorin-lists" import "$work/ann.vcf" --dir "$work/lists") || fail "installed telorin-lists import"
[ -f "$work/lists/qd.lst" ] || fail "installed telorin-lists wrote no list: $out"
help=$("$work/prefix/bin/telorin-modem" --help) && grep -q -- "--answers" <<<"$help" || fail "installed telorin-modem --help"
mkdir "$work/old" && touch "$work/old/phones.dat" "$work/old/rovo20.cnf"
(cd "$work/old" && "$work/prefix/bin/qdren") || fail "installed qdren did not end with 0"
[ -e "$work/old/phones.lst" ] && [ -e "$work/old/qd.cnf" ] || fail "installed qdren did not rename"
err=$("$work/prefix/bin/qd321" </dev/null 2>&1 >/dev/null) && fail "qd321 started without a terminal"
grep -q '^qd321: ' <<<"$err" || fail "installed qd321 without a terminal said: $err"

[ "$failures" -eq 0 ] && echo "install tree: all checks passed"
exit "$failures"
