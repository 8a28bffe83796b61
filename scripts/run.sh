#!/usr/bin/env bash
# Installs what the game needs, makes a release build and starts the game on its own data in a window.
# The game keeps its settings, profiles, saves and log under the common application-data folder; here
# that is build/release/appdata (XDG_DATA_HOME), so a player's own settings stay untouched. Its settings
# file is seeded once with a windowed start whose frame cap waits by sleeping (the game's own default,
# without the key, waits by spinning on the timer: a whole core for as long as it runs); later changes
# made in the game are kept.
# A second start is quick: set-up returns at once when its packages are there, CMake configures the
# release folder only when it has no build files yet (the build itself configures again when a CMake
# file changed), and a build with nothing to do runs nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
if [ ! -f build/release/build.ninja ]; then
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEK_TESTS=OFF
fi
cmake --build build/release
export XDG_DATA_HOME="$PWD/build/release/appdata"
settings="$XDG_DATA_HOME/Vantrel/TycoramaFramewick/TycoramaFramewick.ini"
if [ ! -e "$settings" ]; then
  mkdir -p "$(dirname "$settings")"
  printf '[Display]\r\nFullScreen=0\r\n[Internal]\r\nEnableSleep=1\r\n' > "$settings"
fi
exec build/release/game/TycoramaFramewick "$@"
