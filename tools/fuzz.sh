#!/usr/bin/env bash
# Builds the fuzz drivers with clang's libFuzzer (in build-fuzz/) and runs them.
#
#   tools/fuzz.sh                      the test command's step, the same on every run:
#                                      each driver replays its committed corpus
#                                      fuzz/corpus/DRIVER/, then explores from it with a
#                                      fixed seed for a fixed number of runs
#   tools/fuzz.sh --explore SECONDS [DRIVER...]
#                                      open-ended search: a random seed, SECONDS per
#                                      driver (all drivers, or those named)
#
# JOBS drivers run at once (default: the number of cores; 4 for --explore).
# A failing input is left in build-fuzz/artifacts/DRIVER/ and printed in base64;
# once it is fixed, it goes into fuzz/corpus/DRIVER/ so every later run replays
# it. The last line printed is the verdict; the exit status is 0 only for a
# clean run.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { echo "usage: tools/fuzz.sh [--explore SECONDS [DRIVER...]]" >&2; exit 2; }
explore=
if [ "${1:-}" = --explore ]; then
  [[ ${2:-} =~ ^[1-9][0-9]*$ ]] || usage
  explore=$2
  shift 2
elif [ $# -gt 0 ]; then
  usage
fi

# Runs of the fixed exploration per driver: about 10 to 25 s of one core each
# (the whole step about 2 minutes on 2 cores); fewer for the slow drivers
# (list_reader_fuzz parses and saves 300-entry lists, the address-book
# drivers export and import again).
seed=1
runs_for() {
  case $1 in
    list_reader_fuzz) echo 40000 ;;
    csv_reader_fuzz | vcard_reader_fuzz) echo 100000 ;;
    *) echo 200000 ;;
  esac
}

shopt -s nullglob
drivers=()
if [ $# -gt 0 ]; then
  for d in "$@"; do
    d=${d%.cpp}
    [ -f "fuzz/$d.cpp" ] || { echo "tools/fuzz.sh: no driver fuzz/$d.cpp" >&2; exit 2; }
    drivers+=("$d")
  done
else
  for t in fuzz/*_fuzz.cpp; do drivers+=("$(basename "$t" .cpp)"); done
fi
[ ${#drivers[@]} -eq 0 ] && { echo "fuzz: no drivers"; exit 0; }

CXX=clang++ cmake -S fuzz -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"${JOBS:-$(nproc)}" >/dev/null

# Coverage feedback hashes code addresses: with address randomisation the same
# seed takes another path on every run.
fixed=(setarch "$(uname -m)" -R)
if ! "${fixed[@]}" true 2>/dev/null; then
  echo "fuzz: address randomisation cannot be turned off here; the explored runs may differ between runs"
  fixed=()
fi

# One driver, its output in build-fuzz/logs/DRIVER.log; its outcome (a line)
# in build-fuzz/logs/DRIVER.outcome.
run_driver() {
  local name=$1 art=build-fuzz/artifacts/$1 log=build-fuzz/logs/$1.log
  local out=build-fuzz/logs/$1.outcome began=$SECONDS
  rm -rf "$art" "$out"
  mkdir -p "$art" build-fuzz/logs
  local seeds=(fuzz/corpus/"$name"/*)
  : >"$log"
  if [ ${#seeds[@]} -gt 0 ]; then
    echo "== replay of ${#seeds[@]} corpus inputs" >>"$log"
    if ! "${fixed[@]}" build-fuzz/"$name" -artifact_prefix="$art/" "${seeds[@]}" >>"$log" 2>&1; then
      local bad
      bad=$(sed -n 's/^Running: //p' "$log" | tail -n 1)
      echo "FAIL replay: ${bad:-an input of fuzz/corpus/$name}" >"$out"
      return
    fi
  fi
  # A scratch corpus of its own each time (the committed one is only read).
  local scratch=build-fuzz/scratch/$name
  rm -rf "$scratch"
  mkdir -p "$scratch"
  local list=
  [ ${#seeds[@]} -eq 0 ] || list=$(IFS=,; echo "${seeds[*]}")
  local search
  if [ -n "$explore" ]; then
    search=(-seed=0 -max_total_time="$explore")
  else
    search=(-seed="$seed" -runs="$(runs_for "$name")")
  fi
  echo "== search: ${search[*]}" >>"$log"
  if "${fixed[@]}" build-fuzz/"$name" "${search[@]}" -reload=0 -print_final_stats=1 \
      -artifact_prefix="$art/" ${list:+-seed_inputs="$list"} "$scratch" >>"$log" 2>&1; then
    local stats
    stats=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1 | tr -s ' \t' ' ' || true)
    echo "ok in $((SECONDS - began))s: ${#seeds[@]} replayed; $stats" >"$out"
  else
    local found=("$art"/*)
    echo "FAIL search: ${found[0]:-no input kept}" >"$out"
  fi
}

started=$(date +%s)
parallel=${JOBS:-$([ -n "$explore" ] && echo 4 || nproc)}
running=0
for name in "${drivers[@]}"; do
  if [ "$running" -ge "$parallel" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  run_driver "$name" &
  running=$((running + 1))
done
wait

# The outcomes in the drivers' order, whatever order they ended in.
failed=()
for name in "${drivers[@]}"; do
  outcome=$(cat "build-fuzz/logs/$name.outcome" 2>/dev/null || echo "FAIL: no outcome")
  echo "$name: $outcome"
  if [[ $outcome != ok* ]]; then
    failed+=("$name")
    tail -n 30 "build-fuzz/logs/$name.log" | sed 's/^/  | /'
    grep -m 1 -hE 'invariant broken|ERROR: AddressSanitizer|runtime error|ERROR: libFuzzer' \
      "build-fuzz/logs/$name.log" | sed 's/^/  what: /' || true
    input=${outcome#FAIL * }
    if [ -f "$input" ]; then
      echo "  input (base64): $(base64 -w0 <"$input" | head -c 6000)"
    fi
  fi
done

seconds=$(($(date +%s) - started))
what="replay and seed $seed"
[ -z "$explore" ] || what="open search, ${explore}s each"
if [ ${#failed[@]} -eq 0 ]; then
  echo "fuzz: PASS: ${#drivers[@]} drivers clean ($what) in ${seconds}s"
else
  [ -z "$explore" ] || echo "Add each input to fuzz/corpus/DRIVER/ together with its fix."
  echo "fuzz: FAIL: ${failed[*]} ($what) in ${seconds}s"
  exit 1
fi
