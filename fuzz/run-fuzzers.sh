#!/usr/bin/env bash
# Runs every fuzz target for a given time each and keeps what they find.
#   fuzz/run-fuzzers.sh [SECONDS_PER_TARGET] [TARGET...]
# New crashes, leaks, timeouts and out-of-memory inputs are saved to fuzz/regressions/<target>/,
# where the test suite replays them. The growing corpus lives in <build>/corpus/<target>/.
#
# Environment:
#   QUILL_FUZZ_BUILD     build folder (default build-fuzz); made with clang when missing
#   QUILL_FUZZ_NO_BUILD  set to 1 to use the programs already built there (for parallel runs)
#   QUILL_FUZZ_SOURCE    source tree to build from (default this tree)
#   QUILL_CORPORA        seed suites (default tests/data)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-300}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(bmp gif jpeg png dib webp tiff heif ini icc exif)

build=${QUILL_FUZZ_BUILD:-build-fuzz}
source=${QUILL_FUZZ_SOURCE:-$root}
if [ "${QUILL_FUZZ_NO_BUILD:-0}" != 1 ]; then
  CC=clang CXX=clang++ cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILL_FUZZ=ON -DQUILL_WERROR=ON \
    -DQUILL_GUI=OFF -DQUILL_TESTS=OFF >/dev/null
  cmake --build "$build" -j "$(nproc)" --target $(printf 'fuzz_%s ' "${targets[@]}")
fi

corpora=${QUILL_CORPORA:-$root/tests/data}
declare -A seeds=(
  [bmp]="$corpora/bmpsuite"
  [gif]="$corpora/giflib $corpora/gif-peterdn"
  [jpeg]="$corpora/jpeg-libjpeg-turbo $corpora/jpeg-decoder-reftest"
  [png]="$corpora/pngsuite $corpora/libpng-contrib"
  [dib]="$corpora/bmpsuite"
  [webp]="$corpora/webp-made"
  [tiff]="$corpora/tiff-libtiff"
  [heif]="$corpora/heif-libheif"
  [ini]=""
  [icc]="$root/fuzz/seeds/icc"
  [exif]="$root/fuzz/seeds/exif"
)

status=0
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  regressions="$root/fuzz/regressions/$target"
  mkdir -p "$corpus" "$regressions"
  dictionary=()
  [ -f "$root/fuzz/dict/$target.dict" ] && dictionary=(-dict="$root/fuzz/dict/$target.dict")
  log="$build/fuzz_$target.$(date +%Y%m%d-%H%M%S).log"
  echo "== fuzz_$target for ${seconds}s (log $log)"
  # One second per input, and no single allocation beyond the central size guard (2 GiB) with
  # the sanitizers' room on top. Crashes, leaks and out-of-memory inputs stop the run; inputs
  # over the time limit are saved as timeout-* and the run goes on, so that one slow input
  # (or a machine busy with other work) does not end it: every saved timeout is a finding to
  # look at. Only the new corpus folder is written; the seed folders and regressions are read.
  if ! ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
    "$build/bin/fuzz_$target" "$corpus" ${seeds[$target]} "$regressions" "${dictionary[@]}" \
      -max_total_time="$seconds" -timeout=1 -rss_limit_mb=3072 -malloc_limit_mb=2100 \
      -max_len=65536 -fork=1 -ignore_timeouts=1 -ignore_ooms=0 -ignore_crashes=0 \
      -artifact_prefix="$regressions/" -print_final_stats=1 \
      >"$log" 2>&1; then
    echo "fuzz_$target ended on a finding or with saved timeouts: see $log and $regressions/"
    status=1
  fi
  grep -E '^#[0-9]+: ' "$log" | tail -n 1 || true
done
exit $status
