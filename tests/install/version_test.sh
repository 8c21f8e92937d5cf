#!/usr/bin/env bash
# One version everywhere: the project's version (given by CMake from
# CMakeLists.txt, where it is set) is the Debian package's, the one the README
# names, and the one every program prints for --version.
# Usage: version_test.sh VERSION BUILD_DIR
set -euo pipefail
version=$1
build=$(cd "$2" && pwd)
top=$(cd "$(dirname "$0")/../.." && pwd)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The newest entry of the changelog is the package's version.
first=$(head -n 1 "$top/debian/changelog")
[[ $first == "telorin ($version) "* ]] || fail "debian/changelog begins with: $first"

# Every package file name the README gives.
names=$(grep -o 'telorin_[^_ ]*_[a-z0-9]*\.deb' "$top/README.md" || true)
[ -n "$names" ] || fail "the README names no package file"
while read -r name; do
  [ -z "$name" ] || [ "$name" = "telorin_${version}_amd64.deb" ] || fail "the README names $name"
done <<<"$names"

for prog in qd321 qdren telorin-modem telorin-lists telorin; do
  out=$("$build/$prog" --version </dev/null 2>&1) || fail "$prog --version ended with $?"
  [ "$out" = "$prog (Telorin) $version" ] || fail "$prog --version says: $out"
done

# The demo banner: its characters are the even bytes of title.dat.
banner=$(python3 -c 'import sys; print(open(sys.argv[1], "rb").read()[::2].decode("cp437"))' \
  "$build/title.dat")
[[ $banner == *"version $version "* ]] || fail "the banner does not say version $version"
[[ $banner != *"@VERSION@"* ]] || fail "the banner still holds the version mark"

[ "$failures" -eq 0 ] && echo "version $version: all checks passed"
exit "$failures"
