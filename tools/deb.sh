#!/usr/bin/env bash
# Builds the Debian package from a fresh clone of the committed tree (HEAD)
# and checks it with lintian; the .deb files are left in OUT-DIR (default:
# build-package/). Needs dpkg-dev, debhelper and lintian.
#
#   tools/deb.sh [OUT-DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$top/build-package}" && cd "${1:-$top/build-package}" && pwd)
for tool in dpkg-buildpackage dh lintian; do
  command -v "$tool" >/dev/null || {
    echo "deb.sh: $tool is missing: apt-get install dpkg-dev debhelper lintian" >&2
    exit 1
  }
done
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
