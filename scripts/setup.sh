#!/usr/bin/env bash
# Installs what the build needs on Debian 12 (only what is missing), then builds the game,
# the data tools and the data archives into the given build folder.
#   scripts/setup.sh <build-dir> [extra cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true

. scripts/packages.sh
need_packages build-essential cmake pkg-config libsdl2-dev libsdl2-mixer-dev libmodplug-dev zlib1g-dev \
  libgtest-dev libbenchmark-dev

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
