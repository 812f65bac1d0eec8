#!/usr/bin/env bash
# Runs every fuzz target (or those named) for the given number of seconds each, in the fuzz
# build (clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer), starting from seeds
# made from the real data and the kept regression cases. Prints one line per target; fails when
# a target finds a crash, a hang or a leak (the input is left in build-fuzz/crashes/).
#   scripts/fuzz.sh SECONDS [TARGET...]        e.g. scripts/fuzz.sh 30   or   scripts/fuzz.sh 7200 level
# Environment: FUZZ_JOBS=N runs N targets at once (default 1); FUZZ_NICE=N runs them at that
# niceness (default 0); FUZZ_RUNS=N also stops a target after N executions, so a long run
# spends its hours on the slow targets rather than on those that are done in minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: scripts/fuzz.sh SECONDS [TARGET...]}
shift
targets=("$@")
((${#targets[@]})) || targets=(mxa level image config hiscore save best replay sfx module)
jobs=${FUZZ_JOBS:-1}
niceness=${FUZZ_NICE:-0}
max_runs=${FUZZ_RUNS:--1}

. scripts/packages.sh
need_packages clang libclang-rt-14-dev  # the fuzzer runtime is only a recommendation of clang

# the seeds come from the data the normal build makes
scripts/setup.sh build >/dev/null
# -O1 with line tables: the usual fuzzing trade of speed against build time and clear stacks
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DGLUTTO_FUZZ=ON -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O1 -gline-tables-only" >/dev/null
if ! cmake --build build-fuzz -j"$(nproc)" >build-fuzz/build.log 2>&1; then
  grep -B2 -A8 'error' build-fuzz/build.log | head -60
  echo "the fuzz build failed (build-fuzz/build.log)"
  exit 1
fi
rm -rf build-fuzz/seeds
build-fuzz/fuzz_seeds build-fuzz/seeds
mkdir -p build-fuzz/crashes build-fuzz/logs

export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

fuzz_one() {
  local t=$1 corpus=build-fuzz/corpus/$1 log=build-fuzz/logs/$1.log
  mkdir -p "$corpus"
  local dirs=("$corpus")
  [ -d "build-fuzz/seeds/$t" ] && dirs+=("build-fuzz/seeds/$t")
  [ -d "fuzz/regress/$t" ] && dirs+=("fuzz/regress/$t")
  local status=0
  nice -n "$niceness" "build-fuzz/fuzz_$t" -max_total_time="$seconds" -runs="$max_runs" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="build-fuzz/crashes/$t-" "${dirs[@]}" >"$log" 2>&1 || status=$?
  local runs cov ft corp
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  corp=$(grep -o 'corp: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  if [ "$status" -eq 0 ]; then
    local took=$(sed -n 's/.*Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
    echo "fuzz_$t: ${runs:-0} runs in ${took:-$seconds}s, coverage ${cov:-?} edges, ${ft:-?} features, corpus ${corp:-?}: no crash"
  else
    echo "fuzz_$t: FAILED after ${runs:-?} runs (status $status); see $log:"
    grep -m1 -A12 'ERROR:\|runtime error\|==ERROR\|deadly signal\|timeout' "$log" || tail -20 "$log"
  fi
  return "$status"
}

failed=0
running=0
for t in "${targets[@]}"; do
  [ -x "build-fuzz/fuzz_$t" ] || { echo "no fuzz target '$t'"; exit 2; }
  fuzz_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=$((failed + 1))
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=$((failed + 1))
  running=$((running - 1))
done
echo "fuzz: $((${#targets[@]} - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
