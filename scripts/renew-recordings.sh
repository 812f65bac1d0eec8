#!/usr/bin/env bash
# Renews the stored recordings when the game state's layout changed but play did not: each is
# played again, its state line must come out as it was, and it is written anew with the hashes
# of the state as it is now. A recording whose line changes is left as it was and named.
#   scripts/renew-recordings.sh [BUILD]      (default: build)
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
work=$(mktemp -d /tmp/glutto-renew-XXXXXX)
trap 'rm -rf "$work"' EXIT
failed=0

renew() {  # recording, folder to play it in
  local rec=$1 dir=$2 top=$PWD line
  # status 0: the run ended on the recording's own state line
  if line=$(cd "$dir" && "$top/$build/glutto" -validate "$top/$rec" -record "$work/new.rec" 2>/dev/null) &&
     (cd "$dir" && "$top/$build/glutto" -validate "$work/new.rec" >/dev/null 2>&1); then
    cp "$work/new.rec" "$rec"
    echo "renewed $rec: ${line##*$'\n'}"
  else
    echo "NOT renewed $rec: ${line##*$'\n'}"
    failed=1
  fi
}

for rec in assets/replays/*.rec; do renew "$rec" .; done
for rec in tests/replays/*.rec; do
  name=$(basename "$rec" .rec)
  rm -rf "$work/level"; mkdir "$work/level"
  "$build/mklevels" compile assets/maps/legend.txt "tests/replays/$name.txt" "$work/level/level01.bin" >/dev/null
  ln -s "$PWD/data" "$work/level/data"
  renew "$rec" "$work/level"
done
exit $failed
