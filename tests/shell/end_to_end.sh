#!/usr/bin/env bash
# The real browser on a virtual display of its own: it starts, shows "Quillane32" as its title,
# is photographed, and closes through its "E&xit" menu-bar command, writing its placement.
# Usage: end_to_end.sh <quillane32 binary> <folder for the screenshot>
set -uo pipefail
binary=$1
shots=$2
source "$(dirname "$0")/../support/e2e.sh"
mkdir -p "$shots" || fail "cannot make $shots"

e2e_begin shell-e2e
e2e_display 1280x1024 || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
config="$WORK/config"
browser_start "$binary" "$config"
[ "$(xdotool getwindowname "$BROWSER_WINDOW")" = "Quillane32" ] || fail "title is not Quillane32"

# Painted when the screen holds more than the background and a few colours.
shot="$shots/shell_end_to_end.png"
painted() {
  import -window root "$shot" 2>/dev/null || return 1
  colours=$(identify -format '%k' "$shot" 2>/dev/null || echo 0)
  [ "$colours" -gt 8 ]
}
wait_for 30 "the window unpainted (no more than 8 colours on the screen)" painted
echo "screenshot: $shot"

browser_exit

ini="$config/Quillane32/Quillane32.ini"
[ -f "$ini" ] || fail "no settings written"
grep -q '^\[Quillane32\]' "$ini" || fail "no [Quillane32] section"
for entry in Status Top Left Bottom Right; do
  grep -Eq "^$entry=-?[0-9]+$" "$ini" || fail "$entry not written: $(cat "$ini")"
done
grep -q '^Status=1$' "$ini" || fail "show state not normal: $(cat "$ini")"
echo "placement: $(tr '\n' ' ' <"$ini")"
echo PASS
