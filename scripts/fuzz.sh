#!/usr/bin/env bash
# Runs the libFuzzer targets for real: scripts/fuzz.sh [SECONDS] [TARGET...]
#
# Builds the fuzz tree (build/fuzz: clang, ASan + UBSan, -O1 -g; FUZZ_TREE names another), then runs
# each named target (default: every folder of fuzz/) for SECONDS (default 60) on a scratch copy of its
# seed corpus, FUZZ_JOBS targets at a time (default: the number of cores). Prints one line per target:
# the inputs run, the coverage (edges and features) reached, the number of slow inputs libFuzzer kept,
# and the path of any finding (crash, leak, timeout, out-of-memory), or "-". Exits 1 when some target
# found something. The runs, their logs and corpora stay under
# <tree>/runs/<time>/<target>/. ZEK_SKIP_SETUP=1 skips the package check of scripts/setup.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
if [ $# -gt 0 ] && [[ "$1" =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for d in fuzz/*/; do
    [ -f "$d/CMakeLists.txt" ] && targets+=("$(basename "$d")")
  done
fi
for t in "${targets[@]}"; do
  if [ ! -d "fuzz/$t/corpus" ]; then
    echo "fuzz.sh: no fuzz target '$t' (expected fuzz/$t/corpus)" >&2
    exit 2
  fi
done
jobs=${FUZZ_JOBS:-$(nproc)}

if [ -z "${ZEK_SKIP_SETUP:-}" ]; then bash scripts/setup.sh; fi
# FUZZ_TREE may name another tree built with ZEK_FUZZ=ON (build/test, say); it is used as it is configured.
tree=${FUZZ_TREE:-build/fuzz}
if [ ! -f "$tree/CMakeCache.txt" ]; then
  cmake -S . -B "$tree" -G Ninja \
    -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS_DEBUG="-g -O1" -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
    -DZEK_SANITIZE=ON -DZEK_FUZZ=ON -DZEK_TESTS=OFF >/dev/null
fi
build_targets=()
for t in "${targets[@]}"; do build_targets+=("fuzz_$t"); done
runs="$tree/runs/$(date +%Y%m%d-%H%M%S)"
mkdir -p "$runs"
if ! cmake --build "$tree" -j "$(nproc)" --target "${build_targets[@]}" >"$runs/build.log" 2>&1; then
  tail -30 "$runs/build.log" >&2
  echo "fuzz.sh: the build failed ($runs/build.log)" >&2
  exit 2
fi
root=$(pwd)

# The environment of the test command (no display or sound device; leaks are findings).
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ZEK_SOURCE_DIR="$root"
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

run_one() {
  local t=$1 dir="$runs/$1"
  mkdir -p "$dir/findings"
  cp -r "fuzz/$t/corpus" "$dir/corpus"
  # Each input must finish within 60 s (a picture at the 256 MB cap takes some 10 s under the sanitizers
  # and coverage, more on a busy machine); -rss_limit_mb stays at libFuzzer's 2 GB.
  (cd "$dir" && "$root/$tree/fuzz/$t/fuzz_$t" -max_total_time="$seconds" -timeout=60 -print_final_stats=1 \
     -artifact_prefix="$root/$dir/findings/" corpus >log.txt 2>&1) || true
}

for t in "${targets[@]}"; do
  run_one "$t" &
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
done
wait

found=0
printf '%-16s %12s %8s %8s %6s  %s\n' target runs cov ft slow finding
for t in "${targets[@]}"; do
  log="$runs/$t/log.txt"
  n=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | tail -1 | awk '{print $2}')
  cov=$(grep -o ' cov: [0-9]*' "$log" | tail -1 | awk '{print $2}')
  ft=$(grep -o ' ft: [0-9]*' "$log" | tail -1 | awk '{print $2}')
  # libFuzzer also keeps inputs slower than 10 s ("slow-unit-"): counted, not findings (a time-out past
  # -timeout is one).
  slow=$(find "$runs/$t/findings" -type f -name 'slow-unit-*' | wc -l)
  finding=$(find "$runs/$t/findings" -type f ! -name 'slow-unit-*' | head -1)
  if [ -n "$finding" ]; then
    found=1
  elif ! grep -q 'stat::number_of_executed_units' "$log"; then
    # The run ended without its final statistics: the log is the finding.
    finding=$log
    found=1
  fi
  printf '%-16s %12s %8s %8s %6s  %s\n' "$t" "${n:--}" "${cov:--}" "${ft:--}" "$slow" "${finding:--}"
done
exit $found
