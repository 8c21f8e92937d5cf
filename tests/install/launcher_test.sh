#!/usr/bin/env bash
# The installed launcher: the data directory it picks (-d, XDG_DATA_HOME,
# HOME), the banner copied on first use and never over the user's, the demo
# directory and its simulated modem (--demo), the arguments and the exit
# status of qd321 passed through. qd321 is replaced in
# a scratch install by a stand-in that records where and how it was started.
# Usage: launcher_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
real_qd321=$work/qd321.real
mv "$prefix/bin/qd321" "$real_qd321"
cat >"$prefix/bin/qd321" <<EOS
#!/bin/sh
{ pwd; for a in "\$@"; do echo "arg:\$a"; done; } >"$work/record"
readlink COM1 >"$work/com1" 2>/dev/null || echo "(no link)" >"$work/com1"
exit \${FAKE_STATUS:-0}
EOS
chmod +x "$prefix/bin/qd321"

# Runs the launcher from a directory of its own with a scratch HOME; the rest
# of the environment is given as NAME=VALUE before the arguments.
launch() {
  rm -f "$work/record"
  mkdir -p "$work/elsewhere"
  (cd "$work/elsewhere" && env -u XDG_DATA_HOME HOME="$work/home" "$@")
}
record() { cat "$work/record" 2>/dev/null || echo "(qd321 not started)"; }
expect_record() {  # expected lines, one per argument
  local want
  want=$(printf '%s\n' "$@")
  [ "$(record)" = "$want" ] || fail "qd321 started as: $(record | tr '\n' ' ') wanted: $(tr '\n' ' ' <<<"$want")"
}
banner_ok() { cmp -s "$prefix/share/telorin/title.dat" "$1/title.dat" || fail "no installed banner in $1"; }

# First use with HOME alone: the default directory is made, the banner copied.
launch "$prefix/bin/telorin" || fail "telorin ended with $?"
expect_record "$work/home/.local/share/telorin"
banner_ok "$work/home/.local/share/telorin"
[ "$(ls -A "$work/home/.local/share/telorin")" = title.dat ] ||
  fail "without --demo the directory holds: $(ls -A "$work/home/.local/share/telorin")"

# XDG_DATA_HOME, with a list name and the switch passed on as they were typed.
launch XDG_DATA_HOME="$work/xdg" "$prefix/bin/telorin" MyList /h || fail "telorin ended with $?"
expect_record "$work/xdg/telorin" "arg:MyList" "arg:/h"
banner_ok "$work/xdg/telorin"
launch XDG_DATA_HOME="$work/xdg" "$prefix/bin/telorin" /C/H || fail "telorin /C/H ended with $?"
expect_record "$work/xdg/telorin" "arg:/C/H"
launch XDG_DATA_HOME="$work/xdg" "$prefix/bin/telorin" MyList /H /c || fail "telorin /H /c ended with $?"
expect_record "$work/xdg/telorin" "arg:MyList" "arg:/H" "arg:/c"

# A relative XDG_DATA_HOME is not a base directory: the default is used.
launch XDG_DATA_HOME=rel "$prefix/bin/telorin" || fail "telorin ended with $?"
expect_record "$work/home/.local/share/telorin"
[ ! -e "$work/elsewhere/rel" ] || fail "a relative XDG_DATA_HOME was made"

# -d, relative to where the launcher was started; blanks survive.
launch "$prefix/bin/telorin" -d "my data" "two words" || fail "telorin ended with $?"
expect_record "$work/elsewhere/my data" "arg:two words"
banner_ok "$work/elsewhere/my data"

# A banner of the user's, in any letter case, is kept and nothing is added.
mkdir -p "$work/own" && echo mine >"$work/own/TITLE.DAT"
launch "$prefix/bin/telorin" -d "$work/own" || fail "telorin ended with $?"
[ "$(cat "$work/own/TITLE.DAT")" = mine ] || fail "the user's TITLE.DAT was changed"
[ "$(ls "$work/own")" = TITLE.DAT ] || fail "a second banner was added: $(ls "$work/own")"

# Through a link elsewhere, the launcher still finds qd321 and the banner.
mkdir -p "$work/links"
ln -s "$prefix/bin/telorin" "$work/links/telorin"
launch "$work/links/telorin" -d "$work/linked" || fail "telorin through a link ended with $?"
expect_record "$work/linked"
banner_ok "$work/linked"

# -- ends the options; qd321's status is the launcher's.
status=0
launch FAKE_STATUS=7 "$prefix/bin/telorin" -d "$work/own" -- -x || status=$?
[ "$status" -eq 7 ] || fail "status $status, wanted qd321's 7"
expect_record "$work/own" "arg:-x"

# --demo: the sample list and a configuration (owner-only) beside the banner,
# in the default directory, and the simulated modem behind COM1 while qd321
# runs; it goes with qd321.
link_gone() {  # within 10 s
  for _ in $(seq 100); do
    [ -L "$1" ] || return 0
    sleep 0.1
  done
  return 1
}
listing() { (cd "$1" && LC_ALL=C ls -A | tr '\n' ' '); }
com1_seen() { cat "$work/com1" 2>/dev/null || echo "(qd321 not started)"; }
demo=$work/home/.local/share/telorin
rm -rf "$demo"
launch "$prefix/bin/telorin" --demo MyList /H || fail "telorin --demo ended with $?"
expect_record "$demo" "arg:MyList" "arg:/H"
banner_ok "$demo"
[ "$(tr -cd '\n' <"$demo/qd.lst" | wc -c)" = 18 ] && grep -q "^Busy Bakery " "$demo/qd.lst" ||
  fail "the sample list does not hold its 6 entries"
[ "$(tr -cd '\n' <"$demo/qd.cnf" | wc -c)" = 27 ] && [ "$(head -n 1 "$demo/qd.cnf")" = $'1\r' ] ||
  fail "the demo configuration is not 27 lines on COM1"
[ "$(stat -c %a "$demo/qd.cnf")" = 600 ] || fail "the demo qd.cnf is not owner-only"
case $(com1_seen) in
  /dev/pts/*) ;;
  *) fail "qd321 started with COM1: $(com1_seen)" ;;
esac
link_gone "$demo/COM1" || fail "COM1 still there after qd321 ended"
[ "$(listing "$demo")" = ".telorin.lock qd.cnf qd.lst title.dat " ] ||
  fail "the demo directory holds: $(listing "$demo")"
[ "$(stat -c %a "$demo/.telorin.lock")" = 600 ] || fail "the save lock's file is not owner-only"

# Again, with the user's own files in other letter cases: all kept.
rm -f "$demo/qd.lst" "$demo/qd.cnf"
echo mine >"$demo/QD.LST"
echo mine >"$demo/Qd.Cnf"
launch "$prefix/bin/telorin" --demo || fail "telorin --demo ended with $?"
[ "$(cat "$demo/QD.LST" "$demo/Qd.Cnf")" = "$(printf 'mine\nmine')" ] || fail "the user's files were changed"
case $(com1_seen) in /dev/pts/*) ;; *) fail "second demo run: COM1 was $(com1_seen)" ;; esac
link_gone "$demo/COM1" || fail "COM1 still there after the second run"
[ "$(listing "$demo")" = ".telorin.lock QD.LST Qd.Cnf title.dat " ] ||
  fail "the user's files were not kept alone: $(listing "$demo")"

# The demo's files are made under the save lock: not while another program
# holds it.
rm -f "$demo/QD.LST" "$demo/Qd.Cnf"
rm -f "$work/held" "$work/unchanged"
(
  flock 9
  touch "$work/held"
  sleep 1
  [ -e "$demo/qd.lst" ] || [ -e "$demo/qd.cnf" ] || touch "$work/unchanged"
) 9>>"$demo/.telorin.lock" &
holder=$!
for _ in $(seq 100); do [ -e "$work/held" ] && break; sleep 0.1; done
launch "$prefix/bin/telorin" --demo || fail "telorin --demo beside a holder ended with $?"
wait "$holder"
[ -e "$work/unchanged" ] || fail "the demo's files were made while another program held the lock"
[ -e "$demo/qd.lst" ] && [ -e "$demo/qd.cnf" ] || fail "the demo's files were not made after the wait"
link_gone "$demo/COM1" || fail "COM1 still there after the run beside a holder"

# A lock file that is a link is never opened: the demo goes on without it.
ln -s "$work/elsewhere-lock" "$demo/.telorin.lock.link"
rm "$demo/.telorin.lock" && mv "$demo/.telorin.lock.link" "$demo/.telorin.lock"
rm -f "$demo/qd.lst" "$demo/qd.cnf"
launch "$prefix/bin/telorin" --demo || fail "telorin --demo with a linked lock file ended with $?"
[ ! -e "$work/elsewhere-lock" ] || fail "the lock file was opened through its link"
[ -e "$demo/qd.lst" ] || fail "no demo list with a linked lock file"
link_gone "$demo/COM1" || fail "COM1 still there after the run with a linked lock file"
rm "$demo/.telorin.lock"

# --ring-from reaches the simulated modem in a form it takes (it would not
# start otherwise), and /C reaches qd321.
launch "$prefix/bin/telorin" --demo --ring-from "5550101,B BAKERY" /C || fail "telorin --ring-from ended with $?"
expect_record "$demo" "arg:/C"
case $(com1_seen) in /dev/pts/*) ;; *) fail "with --ring-from: COM1 was $(com1_seen)" ;; esac
link_gone "$demo/COM1" || fail "COM1 still there after the run with a call"

# A stale modem link in another letter case gives way to the new one.
ln -s /dev/pts/999999 "$demo/com1"
launch "$prefix/bin/telorin" --demo || fail "telorin --demo ended with $?"
case $(com1_seen) in /dev/pts/*) ;; *) fail "over a stale com1: COM1 was $(com1_seen)" ;; esac
[ ! -L "$demo/com1" ] || fail "the stale com1 link stayed"
link_gone "$demo/COM1" || fail "COM1 still there after the third run"

# A real modem's COM1 (a link elsewhere, or a device node) is left alone.
ln -s /dev/null "$demo/COM1"
launch "$prefix/bin/telorin" --demo || fail "telorin --demo ended with $?"
[ "$(com1_seen)" = /dev/null ] || fail "qd321 started with COM1: $(com1_seen), not the real modem's"
[ "$(readlink "$demo/COM1")" = /dev/null ] || fail "a real modem's COM1 link was changed"
rm "$demo/COM1"

# Without the simulated modem installed, qd321 still starts, and one line says why.
mv "$prefix/bin/telorin-modem" "$work/modem.saved"
err=$(launch "$prefix/bin/telorin" -d "$work/nomodem" --demo 2>&1 >/dev/null) || fail "without the modem: status $?"
expect_record "$work/nomodem"
grep -q "^telorin: the simulated modem did not start" <<<"$err" || fail "without the modem it said: $err"
mv "$work/modem.saved" "$prefix/bin/telorin-modem"

# dial: the number or link goes to qd321's --dial as one argument, in the
# data directory, with -d and --demo as for any start.
launch XDG_DATA_HOME="$work/xdg" "$prefix/bin/telorin" dial "tel:+1-555-555-0101;ext=2" ||
  fail "telorin dial ended with $?"
expect_record "$work/xdg/telorin" "arg:--dial" "arg:tel:+1-555-555-0101;ext=2"
launch "$prefix/bin/telorin" -d "$work/own" dial "+1 (555) 555-0101" || fail "telorin -d dial ended with $?"
expect_record "$work/own" "arg:--dial" "arg:+1 (555) 555-0101"
launch "$prefix/bin/telorin" -d "$work/dialdemo" --demo dial 555-0104 || fail "telorin --demo dial ended with $?"
expect_record "$work/dialdemo" "arg:--dial" "arg:555-0104"
case $(com1_seen) in /dev/pts/*) ;; *) fail "--demo dial: COM1 was $(com1_seen)" ;; esac
link_gone "$work/dialdemo/COM1" || fail "COM1 still there after the demo dial"

# Wrong use: status 2 and qd321 is not started.
for args in "-x" "-d" "--ring-from" "dial" "dial 1 2"; do
  status=0
  launch "$prefix/bin/telorin" $args 2>/dev/null || status=$?
  [ "$status" -eq 2 ] || fail "telorin $args ended with $status, wanted 2"
  [ ! -e "$work/record" ] || fail "telorin $args started qd321"
done
help=$(launch "$prefix/bin/telorin" --help) && grep -q '^usage: telorin' <<<"$help" || fail "telorin --help"

# import, export and log go to telorin-lists on the launcher's data directory;
# the files named stay relative to where the launcher was started.
mkdir -p "$work/elsewhere"
printf 'BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann Baker\r\nTEL:555-0101\r\nEND:VCARD\r\n' >"$work/elsewhere/ann.vcf"
out=$(launch XDG_DATA_HOME="$work/contacts" "$prefix/bin/telorin" import ann.vcf) || fail "telorin import ended with $?"
[ "$out" = "imported 1 entry into qd.lst from ann.vcf (0 duplicates skipped, 0 names shortened, 0 left out)" ] ||
  fail "telorin import said: $out"
data=$work/contacts/telorin
[ "$(head -c 36 "$data/qd.lst" 2>/dev/null)" = "$(printf '%-36s' 'Ann Baker')" ] || fail "no imported entry in $data/qd.lst"
launch XDG_DATA_HOME="$work/contacts" "$prefix/bin/telorin" export qd --csv -o back.csv ||
  fail "telorin export ended with $?"
[ "$(cat "$work/elsewhere/back.csv")" = "$(printf 'Name,Note,Number,Calls\r\nAnn Baker,,555-0101,0\r')" ] ||
  fail "telorin export wrote: $(cat "$work/elsewhere/back.csv")"
out=$(launch "$prefix/bin/telorin" -d "$work/own" log qd --csv 2>&1) && fail "telorin log without a log ended with 0"
grep -q '^telorin-lists: cannot open .*qd.log' <<<"$out" || fail "telorin log without a log said: $out"
status=0
launch "$prefix/bin/telorin" -d "$work/own" export qd 2>/dev/null || status=$?
[ "$status" -eq 2 ] || fail "telorin export without --csv or --vcard ended with $status, wanted 2"
[ ! -e "$work/record" ] || fail "import, export or log started qd321"

# Without the installed banner: status 1, no half-made banner, qd321 not started.
mv "$prefix/share/telorin/title.dat" "$work/banner.saved"
status=0
launch "$prefix/bin/telorin" -d "$work/bare" 2>/dev/null || status=$?
[ "$status" -eq 1 ] || fail "without the installed banner: status $status, wanted 1"
[ -z "$(ls -A "$work/bare")" ] || fail "without the installed banner the directory holds: $(ls -A "$work/bare")"
[ ! -e "$work/record" ] || fail "qd321 started without a banner"
mv "$work/banner.saved" "$prefix/share/telorin/title.dat"

# The real qd321 is what the launcher starts (here without a terminal).
mv "$real_qd321" "$prefix/bin/qd321"
status=0
err=$(launch "$prefix/bin/telorin" -d "$work/real" </dev/null 2>&1 >/dev/null) || status=$?
[ "$status" -eq 2 ] && grep -q '^qd321: ' <<<"$err" || fail "real qd321: status $status, said: $err"
# A link that is no number is refused in one line, status 2.
status=0
err=$(launch "$prefix/bin/telorin" -d "$work/real" dial mailto:a@b </dev/null 2>&1 >/dev/null) || status=$?
[ "$status" -eq 2 ] && [ "$err" = 'qd321: --dial: a link of the kind "mailto" is not a telephone number (tel:, callto:, sip:)' ] ||
  fail "telorin dial mailto: status $status, said: $err"

[ "$failures" -eq 0 ] && echo "launcher: all checks passed"
exit "$failures"
