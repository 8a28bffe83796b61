#!/usr/bin/env bash
# Installs what the project needs, builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test and every fuzz target's seed corpus. A compiler warning in the project's own code
# or its tests fails it: the release compiler (GCC, which warns about more than clang) first builds that
# code as the release build does and compiles the tests beside it, without data (the tests are compiled
# only, neither linked nor run there), and the sanitizer build treats warnings as errors too.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
cmake -S . -B build/warnings -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEK_TESTS=ON -DZEK_DATA=OFF -DZEK_WERROR=ON
cmake --build build/warnings -j "$jobs"
cmake -S . -B build/test -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS_DEBUG="-g -O1" -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DZEK_SANITIZE=ON -DZEK_FUZZ=ON -DZEK_TESTS=ON -DZEK_WERROR=ON
cmake --build build/test -j "$jobs"
ctest --test-dir build/test --output-on-failure --no-tests=error -j "$jobs"
