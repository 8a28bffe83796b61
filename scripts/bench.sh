#!/usr/bin/env bash
# Release build with the benchmarks; runs each one (or those named on the command line).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEK_TESTS=OFF -DZEK_BENCH=ON
cmake --build build/bench
names=("$@")
if [ "${#names[@]}" -eq 0 ]; then
  mapfile -t names < <(find build/bench/bench -maxdepth 2 -type f -executable -name 'bench_*' -printf '%f\n' | sort)
fi
for n in "${names[@]}"; do
  find build/bench/bench -type f -name "$n" -executable -exec {} \;
done
