#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; does nothing when
# they are all present.
set -euo pipefail
packages=(g++ cmake make libgtest-dev libncurses-dev tmux clang libclang-rt-14-dev iaxmodem)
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
