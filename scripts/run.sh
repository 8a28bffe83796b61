#!/usr/bin/env bash
# Installs what the game needs, makes a release build and starts the game on its own data.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEK_TESTS=OFF
cmake --build build/release
exec build/release/game/TycoramaFramewick "$@"
