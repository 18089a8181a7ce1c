#!/usr/bin/env bash
# The real browser under Xvfb with a colour photo: shown in 128 colours by default; the True
# Colour button (the fourth, right of Stretch) shows it in full colour and stores the choice;
# started again, the browser is in True Colour at once and shows the same photo carrying a
# wide-gamut colour profile converted. Each time the screen holds exactly what the render tool
# draws of the file with the same choice. Screenshots of each are kept.
# Usage: true_colour_e2e.sh <quillane32 binary> <folder for the screenshots>
set -uo pipefail
binary=$1
shots=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/e2e.sh"
need_tools Xvfb xdotool import convert identify cjpeg python3
mkdir -p "$shots" || fail "cannot make $shots"

e2e_begin true-colour-e2e
# A smooth, saturated gradient: thousands of colours, which 128 cannot show.
python3 - "$WORK/photo.ppm" <<'PY' || fail "cannot write the photo"
import sys
w, h = 320, 240
rows = bytearray()
for y in range(h):
    for x in range(w):
        rows += bytes((x * 255 // (w - 1), y * 255 // (h - 1), 255 - (x + y) * 255 // (w + h - 2)))
open(sys.argv[1], 'wb').write(b'P6\n%d %d\n255\n' % (w, h) + rows)
PY
cjpeg -quality 95 -outfile "$WORK/photo.jpg" "$WORK/photo.ppm" || fail "cjpeg failed"
# The same photo with a wide-gamut profile (Adobe RGB's primaries, gamma 2.2) in an APP2 marker:
# the ICC fuzz target's seed, whose first byte only chooses the target's mode.
python3 - "$WORK/photo.jpg" "$here/../../fuzz/seeds/icc/wide-gamut-rgb" "$WORK/profiled.jpg" <<'PY' || fail "cannot write the profiled photo"
import sys
jpeg = open(sys.argv[1], 'rb').read()
profile = open(sys.argv[2], 'rb').read()[1:]
payload = b'ICC_PROFILE\0\1\1' + profile
marker = b'\xff\xe2' + (len(payload) + 2).to_bytes(2, 'big') + payload
open(sys.argv[3], 'wb').write(jpeg[:2] + marker + jpeg[2:])
PY

render=$(dirname "$binary")/quillane32-render
[ -x "$render" ] || skip "no render tool beside $binary"
"$render" "$WORK/photo.jpg" "$WORK/few.ppm" || fail "the render tool failed"
"$render" --true-colour "$WORK/photo.jpg" "$WORK/full.ppm" || fail "the render tool failed"
"$render" --true-colour "$WORK/profiled.jpg" "$WORK/converted.ppm" || fail "the render tool failed"
cmp -s "$WORK/full.ppm" "$WORK/converted.ppm" && fail "the profile changes nothing the render tool draws"

config="$WORK/config"
write_settings "$config" Status=1 Top=0 Left=0 Bottom=760 Right=1200
e2e_display 1280x800 || skip "Xvfb did not start"

colours() { identify -format '%k' "$WORK/shot.ppm" 2> /dev/null || echo 0; }
shows() { $LOCATE picture "$WORK/shot.ppm" "$WORK/$1" 700 > /dev/null; }
keep_shot() { convert "$WORK/shot.ppm" "$shots/$1.png" 2> /dev/null && echo "screenshot: $shots/$1.png"; }
title_is() { [ "$(browser_title)" = "$1" ]; }

browser_start "$binary" "$config" "$WORK/photo.jpg"
wait_for 30 "the title not photo.jpg - Quillane32 but \"$(browser_title)\"" title_is "photo.jpg - Quillane32"
shot_until 30 shows few.ppm || fail "the screen does not show the photo in 128 colours"
few=$(colours)
echo "128 colours: $few colours on the screen"
[ "$few" -lt 1000 ] || fail "$few colours on the screen before True Colour"
keep_shot true_colour_e2e_128

click_and_wait root 107 34
xdotool mousemove 900 600  # away: the button's prompt goes
shot_until 30 shows full.ppm || fail "the screen does not show the photo in True Colour"
many=$(colours)
echo "True Colour: $many colours on the screen"
[ "$many" -gt 5000 ] || fail "only $many colours on the screen in True Colour"
keep_shot true_colour_e2e_full
browser_exit
grep -q '^TrueColour=1$' "$config/Quillane32/Quillane32.ini" || fail "True Colour not stored: $(cat "$config/Quillane32/Quillane32.ini")"

# Started again: in True Colour at once, and the profile changes the colours shown.
browser_start "$binary" "$config" "$WORK/profiled.jpg"
wait_for 30 "the title not profiled.jpg - Quillane32 but \"$(browser_title)\"" title_is "profiled.jpg - Quillane32"
shot_until 30 shows converted.ppm || fail "the screen does not show the profiled photo converted"
keep_shot true_colour_e2e_profiled
browser_exit
echo PASS
