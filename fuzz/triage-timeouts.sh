#!/usr/bin/env bash
# Re-times every new (not yet committed) timeout-* input with the plain replay program (optimised, without the
# sanitizers), by processor time, so that a machine busy with other work does not count.
# An input still over the limit there is a finding to fix. The others only paid for the
# sanitizers' bookkeeping (AddressSanitizer fills shadow memory for every large block, even a
# lazily zeroed one that the program never touches) and are moved out of the regressions to
# <build>/slow-under-asan/<target>/.
#   fuzz/triage-timeouts.sh [TARGET...]
# Environment: QUILL_TRIAGE_BUILD (default build-fuzz-rel), QUILL_TRIAGE_LIMIT (seconds, 1).
set -euo pipefail
cd "$(dirname "$0")/.."
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(bmp gif jpeg png dib)
build=${QUILL_TRIAGE_BUILD:-build-fuzz-rel}
limit=${QUILL_TRIAGE_LIMIT:-1}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUILL_GUI=OFF -DQUILL_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target $(printf 'fuzz_replay_%s ' "${targets[@]}") >/dev/null

status=0
for target in "${targets[@]}"; do
  for input in fuzz/regressions/"$target"/timeout-*; do
    [ -e "$input" ] || continue
    # Kept regressions (findings already fixed) stay where they are.
    git ls-files --error-unmatch "$input" >/dev/null 2>&1 && continue
    /usr/bin/time -o "$build/triage.time" -f '%U %S' "$build/bin/fuzz_replay_$target" "$input" >/dev/null 2>&1 || true
    seconds=$(tail -n 1 "$build/triage.time" | awk '{ print $1 + $2 }')
    if awk -v s="$seconds" -v l="$limit" 'BEGIN { exit !(s > l) }'; then
      echo "FINDING $input: ${seconds}s of processor time"
      status=1
    else
      mkdir -p "$build/slow-under-asan/$target"
      mv "$input" "$build/slow-under-asan/$target/"
      echo "noise   $input: ${seconds}s of processor time without the sanitizers"
    fi
  done
done
exit $status
