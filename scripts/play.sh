#!/usr/bin/env bash
# Builds everything and starts the game from the top of the checkout (where data/ lies).
# Arguments are passed to the game, e.g. scripts/play.sh -w -sl2
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build
exec ./build/glutto "$@"
