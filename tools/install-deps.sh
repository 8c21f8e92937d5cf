#!/usr/bin/env bash
# Installs the Debian packages one use of the source needs; does nothing when
# they are all present.
#   tools/install-deps.sh run    building and running the programs
#   tools/install-deps.sh test   also the tests, the sanitizer build, the
#                                fuzz drivers and the layer check (the default)
set -euo pipefail
run=(g++ cmake make pkg-config libsystemd-dev)
test=("${run[@]}" libncurses-dev libgtest-dev tmux clang libclang-rt-14-dev python3 groff-base mandoc dbus-daemon
  desktop-file-utils xvfb xterm xdg-utils)
case "${1:-test}" in
  run) packages=("${run[@]}") ;;
  test) packages=("${test[@]}") ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
# Wanted by one test each, which is skipped without them: installed when
# they can be, never a reason to stop.
optional=()
[ "${1:-test}" = test ] && optional=(iaxmodem iproute2 strace)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
wanted=()
for p in "${optional[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || wanted+=("$p")
done
[ ${#missing[@]} -eq 0 ] && [ ${#wanted[@]} -eq 0 ] && exit 0
SUDO=
[ "$(id -u)" -eq 0 ] || SUDO=sudo
$SUDO apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
if [ ${#wanted[@]} -gt 0 ]; then
  echo "Installing if possible: ${wanted[*]}"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${wanted[@]}" ||
    echo "install-deps.sh: ${wanted[*]} not installed; the tests that need them are skipped" >&2
fi
