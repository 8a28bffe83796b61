#!/usr/bin/env bash
# Installs what the project needs, builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test and every fuzz target's seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
cmake -S . -B build/test -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS_DEBUG="-g -O1" -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DZEK_SANITIZE=ON -DZEK_FUZZ=ON -DZEK_TESTS=ON
cmake --build build/test -j "$jobs"
ctest --test-dir build/test --output-on-failure --no-tests=error -j "$jobs"
