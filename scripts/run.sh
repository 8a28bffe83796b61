#!/usr/bin/env bash
# Installs what the game needs, makes a release build and starts the game on its own data in a window.
# The game keeps its settings, profiles, saves and log under the common application-data folder; here
# that is build/release/appdata (XDG_DATA_HOME), so a player's own settings stay untouched. Its settings
# file is seeded once with a windowed start; later changes made in the game are kept.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEK_TESTS=OFF
cmake --build build/release
export XDG_DATA_HOME="$PWD/build/release/appdata"
settings="$XDG_DATA_HOME/Vantrel/TycoramaFramewick/TycoramaFramewick.ini"
if [ ! -e "$settings" ]; then
  mkdir -p "$(dirname "$settings")"
  printf '[Display]\r\nFullScreen=0\r\n' > "$settings"
fi
exec build/release/game/TycoramaFramewick "$@"
