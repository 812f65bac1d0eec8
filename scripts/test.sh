#!/usr/bin/env bash
# Builds everything and runs the whole test suite headless: once in the normal build, then
# once built with AddressSanitizer and UndefinedBehaviorSanitizer (halting on the first report),
# then every fuzz target for 30 seconds in the clang fuzz build (same sanitizers).
set -euo pipefail
cd "$(dirname "$0")/.."
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=halt_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

# the validators of the desktop entry and the metainfo, and clang for the fuzz targets
missing=()
for p in desktop-file-utils appstream clang; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

scripts/setup.sh build
(cd build && ctest --output-on-failure -j2)

scripts/setup.sh build-asan -DGLUTTO_SANITIZE=ON -DGLUTTO_BENCH=OFF
(cd build-asan && ctest --output-on-failure -j2)

FUZZ_JOBS=2 scripts/fuzz.sh 30
