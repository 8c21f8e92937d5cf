#!/usr/bin/env bash
# Builds the fuzz drivers with clang's libFuzzer and runs each for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-20}
shopt -s nullglob
targets=(fuzz/*_fuzz.cpp)
[ ${#targets[@]} -eq 0 ] && exit 0
CXX=clang++ cmake -S fuzz -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"${JOBS:-$(nproc)}"
for t in "${targets[@]}"; do
  name=$(basename "$t" .cpp)
  corpus=build-fuzz/corpus-$name
  mkdir -p "$corpus"
  echo "fuzzing $name for ${seconds}s"
  build-fuzz/"$name" -max_total_time="$seconds" -print_final_stats=0 "$corpus" 2>build-fuzz/"$name".log \
    || { tail -40 build-fuzz/"$name".log; exit 1; }
done
echo "fuzz: all drivers ran clean"
