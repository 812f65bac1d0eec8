#!/usr/bin/env bash
# Builds everything and runs the whole test suite headless: once in the normal build, then
# once built with AddressSanitizer and UndefinedBehaviorSanitizer (halting on the first report),
# then every fuzz target for 30 seconds in the clang fuzz build (same sanitizers).
set -euo pipefail
cd "$(dirname "$0")/.."
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=halt_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

# the validators of the desktop entry and the metainfo (the fuzz script installs clang itself)
. scripts/packages.sh
need_packages desktop-file-utils appstream

scripts/setup.sh build
(cd build && ctest --output-on-failure -j2)

scripts/setup.sh build-asan -DGLUTTO_SANITIZE=ON -DGLUTTO_BENCH=OFF
(cd build-asan && ctest --output-on-failure -j2)

FUZZ_JOBS=2 scripts/fuzz.sh 30
