#!/usr/bin/env bash
# Runs every fuzz target for a given time each and keeps what they find.
#   fuzz/run-fuzzers.sh [SECONDS_PER_TARGET] [TARGET...]
# New crashes, leaks and timeouts are saved to fuzz/regressions/<target>/, where the test
# suite replays them. The growing corpus lives in build-fuzz/corpus/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(bmp gif jpeg png dib)

build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILL_FUZZ=ON \
  -DQUILL_GUI=OFF -DQUILL_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target $(printf 'fuzz_%s ' "${targets[@]}")

corpora=../shared/corpora
declare -A seeds=(
  [bmp]="$corpora/bmpsuite"
  [gif]="$corpora/giflib $corpora/gif-peterdn"
  [jpeg]="$corpora/jpeg-libjpeg-turbo $corpora/jpeg-decoder-reftest"
  [png]="$corpora/pngsuite $corpora/libpng-contrib"
  [dib]="$corpora/bmpsuite"
)

for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus" "fuzz/regressions/$target"
  echo "== fuzz_$target for ${seconds}s"
  # One second per input and no more memory than the central size guard allows (2 GiB)
  # plus the sanitizers' own room; a timeout counts as a finding like a crash.
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
  "$build/bin/fuzz_$target" "$corpus" ${seeds[$target]} "fuzz/regressions/$target" \
    -max_total_time="$seconds" -timeout=1 -rss_limit_mb=3072 -malloc_limit_mb=2200 \
    -max_len=65536 -artifact_prefix="fuzz/regressions/$target/" -print_final_stats=1 \
    2>&1 | tail -n 25 || echo "fuzz_$target stopped on a finding: see fuzz/regressions/$target/"
done
