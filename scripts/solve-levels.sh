#!/usr/bin/env bash
# Remakes the recordings that prove the levels: each level's map is checked, then played by the
# solver from its start to its acknowledged tally on a route a person can play, and its recording
# assets/replays/levelNN.rec is written, validated and measured against what a person needs. With
# no numbers, every assets/maps/levelNN.txt (but the menu's), then the run through the last levels
# (assets/replays/run33-34.rec); with numbers, that run too when 33 or 34 is among them. The table
# of every level's figures, docs/levels.md, is made again at the end.
#   scripts/solve-levels.sh [NN ...]            e.g. scripts/solve-levels.sh 5 06 7
#   BUILD=<build-dir> SOLVE_SECONDS=<budget> scripts/solve-levels.sh ...
# Levels are solved one after the other (the machine is shared); a summary ends the run, and
# the status is 1 when any level is not proven.
set -uo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
seconds=${SOLVE_SECONDS:-600}

cmake --build "$build" -j2 --target glutto leveltool gamerun levels >/dev/null || { echo "build failed"; exit 2; }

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
run_end=0
for n in "${levels[@]}"; do
  echo "== level $n"
  start=$(date +%s)
  nopower=true
  [ -f "assets/replays/level$n-nopower.rec" ] &&
    nopower="$build/leveltool solve $n -nopower -seconds $seconds -out assets/replays/level$n-nopower.rec"
  if "$build/leveltool" check "$n" -norec && "$build/leveltool" solve "$n" -seconds "$seconds" && $nopower; then
    proven+=("$n ($(( $(date +%s) - start )) s)")
  else
    failed+=("$n")
  fi
  [ "$n" = "33" ] || [ "$n" = "34" ] && run_end=1
done
if ((!$# || run_end)); then
  echo "== the run through levels 33 and 34"
  # with seed 1 the boss draws chances that keep the human search wandering for many minutes
  if "$build/gamerun" 33 -quiet -seed 2; then proven+=("run33-34"); else failed+=("run33-34"); fi
fi
"$build/leveltool" report -quiet
echo
echo "proven: ${proven[*]:-none}"
echo "not proven: ${failed[*]:-none}"
((${#failed[@]} == 0))
