#!/bin/bash
# Runs test_window_grow on a virtual display of its own (the X11 platform it needs).
#
# usage: window_grow_xvfb.sh BIN_DIR        exit 0 pass, 1 fail, 77 skipped
set -u
BIN=$1
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/../support/e2e.sh"

need_tools Xvfb
e2e_begin window-grow
e2e_display 1600x1000 || skip "Xvfb did not start"
XDG_CONFIG_HOME="$WORK/config" XDG_CACHE_HOME="$WORK/cache" "$BIN/test_window_grow" > "$WORK/run.log" 2>&1
status=$?
cat "$WORK/run.log"
[ $status -eq 0 ] || fail "test_window_grow failed"
grep -q "\[  SKIPPED \]" "$WORK/run.log" && skip "test_window_grow skipped itself"
echo PASS
