#!/usr/bin/env bash
# The real browser on a virtual display of its own: it starts, shows "Quillane32" as its title,
# is photographed, and closes through its "E&xit" menu-bar command, writing its placement.
# Usage: end_to_end.sh <quillane32 binary> <folder for the screenshot>
set -euo pipefail
binary=$1
shots=$2
mkdir -p "$shots"
source "$(dirname "$0")/../../tools/virtual_display.sh"
work=$(mktemp -d)
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  stop_virtual_display
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

start_virtual_display 1280x1024 "$work/xvfb.log" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export XDG_CONFIG_HOME="$work/config"

"$binary" >"$work/app.log" 2>&1 &
app_pid=$!

window=""
for _ in $(seq 1 100); do
  window=$(xdotool search --name '^Quillane32$' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  kill -0 "$app_pid" 2>/dev/null || fail "the browser ended at start: $(cat "$work/app.log")"
  sleep 0.2
done
[ -n "$window" ] || fail "no window titled Quillane32"
[ "$(xdotool getwindowname "$window")" = "Quillane32" ] || fail "title is not Quillane32"

# Painted when the screen holds more than the background and a few colours.
shot="$shots/shell_end_to_end.png"
for _ in $(seq 1 50); do
  import -window root "$shot" 2>/dev/null || true
  colours=$(identify -format '%k' "$shot" 2>/dev/null || echo 0)
  [ "$colours" -gt 8 ] && break
  sleep 0.2
done
[ "${colours:-0}" -gt 8 ] || fail "the window did not paint"
echo "screenshot: $shot"

# "E&xit" on the menu bar, through its mnemonic. The name search also finds Qt's hidden
# helper windows (it ignores case): send the key to the visible one.
window=$(xdotool search --onlyvisible --name '^Quillane32$' 2>/dev/null | head -1 || true)
[ -n "$window" ] || fail "no visible window titled Quillane32"
xdotool windowfocus --sync "$window" 2>/dev/null || true
# The browser may close on the key press, before xdotool sends the release: that
# BadWindow is expected, whether it closed is checked below.
xdotool key --window "$window" alt+x 2>/dev/null || true
for _ in $(seq 1 100); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.2
done
if kill -0 "$app_pid" 2>/dev/null; then fail "Exit did not close the browser"; fi
wait "$app_pid" || fail "the browser ended with an error: $(tail -20 "$work/app.log")"
app_pid=""

ini="$XDG_CONFIG_HOME/Quillane32/Quillane32.ini"
[ -f "$ini" ] || fail "no settings written"
grep -q '^\[Quillane32\]' "$ini" || fail "no [Quillane32] section"
for entry in Status Top Left Bottom Right; do
  grep -Eq "^$entry=-?[0-9]+$" "$ini" || fail "$entry not written: $(cat "$ini")"
done
grep -q '^Status=1$' "$ini" || fail "show state not normal: $(cat "$ini")"
echo "placement: $(tr '\n' ' ' <"$ini")"
echo PASS
