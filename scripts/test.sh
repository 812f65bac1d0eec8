#!/usr/bin/env bash
# Builds everything and runs the whole test suite headless: once in the normal build (with the
# browser build made by scripts/web.sh and tested in headless chromium), then once built with
# AddressSanitizer and UndefinedBehaviorSanitizer (halting on the first report),
# each case on its own and the whole test program in one process (in order and shuffled), then
# every fuzz target for 30 seconds in the clang fuzz build (same sanitizers).
set -euo pipefail
cd "$(dirname "$0")/.."
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=halt_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

# the validators of the desktop entry and the metainfo (the fuzz script installs clang itself)
. scripts/packages.sh
need_packages desktop-file-utils appstream

# CTest starts every case in a process of its own; the whole test program must pass in one
# process as well, in order and shuffled, so no test leans on what another left behind.
together() {
  "$1/glutto_tests" --gtest_brief=1
  for seed in 1 2 3; do "$1/glutto_tests" --gtest_brief=1 --gtest_shuffle --gtest_random_seed=$seed; done
}

scripts/setup.sh build
# the page packs the desktop build's data archives, and its tests compare it with the desktop game
scripts/web.sh
cmake -S . -B build -DGLUTTO_WEB_TESTS=ON >/dev/null
(cd build && ctest --output-on-failure -j2)
together build

scripts/setup.sh build-asan -DGLUTTO_SANITIZE=ON -DGLUTTO_BENCH=OFF
(cd build-asan && ctest --output-on-failure -j2)
together build-asan

FUZZ_JOBS=2 scripts/fuzz.sh 30
