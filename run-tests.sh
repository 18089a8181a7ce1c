#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs the whole test suite; then runs the thread tests under
# ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")"

bash tools/install-deps.sh

build=build-test
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILL_SANITIZE=ON -DQUILL_TESTS=ON -DQUILL_WERROR=ON >/dev/null
cmake --build "$build" -j "$(nproc)"

# The README's own build (Release) stays warning-free with GCC and Clang: every unit compiled
# with its flags, nothing linked (see the script). It runs beside the tests at the lowest
# priority, on the processor time they leave idle, and is waited for after them.
release_check_log=$(mktemp)
nice -n 19 bash tools/check-release-warnings.sh > "$release_check_log" 2>&1 &
release_check=$!

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" || tests_failed=1

release_check_status=0
wait "$release_check" || release_check_status=$?
cat "$release_check_log"
rm -f "$release_check_log"
[ "${tests_failed:-0}" -eq 0 ] || { echo "run-tests.sh: tests failed (above)" >&2; exit 1; }
[ "$release_check_status" -eq 0 ] || { echo "run-tests.sh: the Release build is not warning-free (above)" >&2; exit 1; }

# The tests labelled "threads" once more under ThreadSanitizer, in a build of their own, with
# only their targets built. Thread tests of other parts (the picture loader's) join by adding
# their target to this list and LABELS threads to their quill_test in tests/.
tsan_build=build-tsan
tsan_targets=(test_reader_threads test_cancel test_loader)
cmake -S . -B "$tsan_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILL_TSAN=ON -DQUILL_TESTS=ON -DQUILL_WERROR=ON >/dev/null
cmake --build "$tsan_build" -j "$(nproc)" --target "${tsan_targets[@]}"
ctest --test-dir "$tsan_build" -L threads --output-on-failure -j "$(nproc)"
