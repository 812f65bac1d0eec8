#!/usr/bin/env bash
# Remakes the recordings that prove the levels: each level is checked, then played by the
# solver from its start to its acknowledged tally, and its recording assets/replays/levelNN.rec
# is written and validated. With no numbers, every assets/maps/levelNN.txt (but the menu's).
#   scripts/solve-levels.sh [NN ...]            e.g. scripts/solve-levels.sh 5 06 7
#   BUILD=<build-dir> SOLVE_SECONDS=<budget> scripts/solve-levels.sh ...
# Levels are solved one after the other (the machine is shared); a summary ends the run, and
# the status is 1 when any level is not proven.
set -uo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
seconds=${SOLVE_SECONDS:-600}

cmake --build "$build" -j2 --target glutto leveltool levels >/dev/null || { echo "build failed"; exit 2; }

levels=()
if (($#)); then
  for n in "$@"; do levels+=("$(printf '%02d' "$((10#$n))")"); done
else
  for f in assets/maps/level[0-9][0-9].txt; do
    n=${f#assets/maps/level}; n=${n%.txt}
    [ "$n" = "00" ] || levels+=("$n")
  done
fi

proven=() failed=()
for n in "${levels[@]}"; do
  echo "== level $n"
  start=$(date +%s)
  if "$build/leveltool" check "$n" && "$build/leveltool" solve "$n" -seconds "$seconds"; then
    proven+=("$n ($(( $(date +%s) - start )) s)")
  else
    failed+=("$n")
  fi
done
echo
echo "proven: ${proven[*]:-none}"
echo "not proven: ${failed[*]:-none}"
((${#failed[@]} == 0))
