#!/usr/bin/env bash
# Builds the Debian package from a fresh clone of the committed tree (HEAD)
# and checks it with lintian; the .deb files are left in OUT-DIR (default:
# build-package/). Installs what it needs first (dpkg-dev, debhelper, lintian
# and the build dependencies) when any is missing.
#
#   tools/deb.sh [OUT-DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$top/build-package}" && cd "${1:-$top/build-package}" && pwd)
"$top"/tools/install-deps.sh run
missing=()
for p in dpkg-dev debhelper lintian; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone -q "$top" "$work/telorin"
(cd "$work/telorin" && dpkg-buildpackage -us -uc -b >"$work/build.log" 2>&1) || {
  tail -40 "$work/build.log" >&2
  exit 1
}
lintian --fail-on error "$work"/telorin_*.changes
cp "$work"/*.deb "$out"/
ls "$out"/*.deb
