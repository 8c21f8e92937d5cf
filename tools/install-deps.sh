#!/usr/bin/env bash
# Installs the Debian packages one use of the source needs; does nothing when
# they are all present.
#   tools/install-deps.sh run    building and running the programs
#   tools/install-deps.sh test   also the tests, the sanitizer build, the
#                                fuzz drivers and the layer check (the default)
set -euo pipefail
run=(g++ cmake make libncurses-dev)
test=("${run[@]}" libgtest-dev tmux clang libclang-rt-14-dev python3 groff-base mandoc)
case "${1:-test}" in
  run) packages=("${run[@]}") ;;
  test) packages=("${test[@]}") ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
SUDO=
[ "$(id -u)" -eq 0 ] || SUDO=sudo
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
