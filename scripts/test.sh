#!/usr/bin/env bash
# Installs what the project needs, builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test and every fuzz target's seed corpus. A compiler warning in the project's own code
# fails it: the release compiler (GCC, which warns about more than clang) first builds that code as the
# release build does, without tests or data (about four minutes of two cores), and the sanitizer build
# treats warnings as errors too, the tests' code included. Compiling the tests with GCC as well would add
# about eighteen minutes of two cores, so that check is the README's, not this command's.
# The sanitizer build keeps line tables only: its reports still name every file and line, and full debug
# information made each compile and link slower.
# The game's code is optimised a little (-O1); the tests' own sources are not (cmake/Zek.cmake,
# ZEK_TEST_COMPILE), which halves their compile time and leaves the run's time as it was.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
cmake -S . -B build/warnings -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEK_TESTS=OFF -DZEK_DATA=OFF -DZEK_WERROR=ON
cmake --build build/warnings -j "$jobs"
cmake -S . -B build/test -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS_DEBUG="-gline-tables-only -O1" -DCMAKE_CXX_FLAGS_DEBUG="-gline-tables-only -O1" \
  -DZEK_SANITIZE=ON -DZEK_FUZZ=ON -DZEK_TESTS=ON -DZEK_WERROR=ON
cmake --build build/test -j "$jobs"
ctest --test-dir build/test --output-on-failure --no-tests=error -j "$jobs"
