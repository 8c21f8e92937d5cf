#!/usr/bin/env bash
# End-to-end: a tel: link opened on a desktop reaches the modem. Under Xvfb,
# with the installed desktop entry made the tel: handler (xdg-mime, in a
# scratch XDG_DATA_HOME and XDG_CONFIG_HOME), `xdg-open tel:+15555550101`
# starts `telorin dial` in a real xterm, and qd321 dials the number as the
# line's country (telorin.conf: the UK) needs it through telorin-modem,
# whose log must hold the ATDT line.
#
# xdg-open runs a Terminal=true entry in the terminal $TERMINAL names (else
# x-terminal-emulator), and only when it has no terminal of its own: here it
# runs in a session of its own without one (setsid), outside any desktop
# environment (a bare environment, so its generic way is taken), with
# TERMINAL set to xterm at 80x25.
# Usage: desktop_link_e2e.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
limit=${E2E_TIMEOUT:-40}  # seconds any one wait may take
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
for tool in Xvfb xterm xdg-open xdg-mime; do
  command -v "$tool" >/dev/null || {
    echo "FAIL: $tool is missing: tools/install-deps.sh test installs it"
    exit 1
  }
done

work=$(mktemp -d)
xvfb=
modem=
opener=
cleanup() {
  [ -z "$opener" ] || kill -- -"$opener" 2>/dev/null || true
  [ -z "$modem" ] || kill "$modem" 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# Waits until the command succeeds; false after $limit seconds.
wait_for() {
  local end=$((SECONDS + limit))
  until "$@"; do
    [ "$SECONDS" -le "$end" ] || return 1
    sleep 0.05
  done
}

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

# The user's data directory as `telorin --demo` makes it (its qd321, without
# a terminal here, ends at once, and its modem with it), told where the line is.
data=$work/data
d=$data/telorin
"$prefix/bin/telorin" -d "$d" --demo </dev/null >/dev/null 2>&1 || true
[ -f "$d/qd.cnf" ] && [ -f "$d/qd.lst" ] || { echo "FAIL: telorin --demo did not make $d ready"; exit 1; }
wait_for test ! -L "$d/COM1" || { echo "FAIL: the demo modem did not stop"; exit 1; }
printf 'country = GB\n' >"$d/telorin.conf"

mlog=$work/modem.log
"$prefix/bin/telorin-modem" --dir "$d" --log "$mlog" --until-pid $$ >"$work/modem.out" 2>&1 &
modem=$!
wait_for grep -q '^ready ' "$work/modem.out" || { echo "FAIL: telorin-modem: $(cat "$work/modem.out")"; exit 1; }

# A display of its own: Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$work/display" >"$work/xvfb.out" 2>&1 &
xvfb=$!
wait_for test -s "$work/display" || { echo "FAIL: Xvfb did not start: $(cat "$work/xvfb.out")"; exit 1; }
display=:$(head -n 1 "$work/display")

# A bare desktop session: the installed programs first on PATH, the
# installed entry found through XDG_DATA_DIRS, the choice of handler kept in
# a scratch XDG_CONFIG_HOME.
session=(env -i PATH="$prefix/bin:/usr/local/bin:/usr/bin:/bin" HOME="$work/home" DISPLAY="$display"
  XDG_DATA_HOME="$data" XDG_CONFIG_HOME="$work/config" XDG_DATA_DIRS="$prefix/share:/usr/share"
  TERMINAL="xterm -geometry 80x25 -e")
mkdir -p "$work/home" "$work/config"
"${session[@]}" xdg-mime default telorin-dial.desktop x-scheme-handler/tel
handler=$("${session[@]}" xdg-mime query default x-scheme-handler/tel)
[ "$handler" = telorin-dial.desktop ] || fail "xdg-mime names $handler as the tel: handler"

setsid "${session[@]}" xdg-open tel:+15555550101 </dev/null >"$work/open.out" 2>&1 &
opener=$!

# The UK line dials the North American number with 00 and its calling code.
if wait_for grep -qa 'ATDT0015555550101' "$mlog"; then
  dials=$(grep -ao 'ATDT[^[:cntrl:]]*' "$mlog" | tr '\n' ' ')
  [ "$dials" = "ATDT0015555550101 " ] || fail "the modem got the dial commands: $dials"
else
  fail "no ATDT0015555550101 reached the modem; it got: $(tr '\r' ' ' <"$mlog" 2>/dev/null)"
  echo "  xdg-open said: $(cat "$work/open.out")"
fi
kill -0 "$opener" 2>/dev/null || fail "xdg-open and its terminal ended before the test: $(cat "$work/open.out")"

[ "$failures" -eq 0 ] && echo "desktop link: all checks passed"
exit "$failures"
