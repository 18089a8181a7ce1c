#!/bin/bash
# End to end with the real program under Xvfb: started as a file manager starts it, with the
# file:// URL of a picture. The picture's name is the window's title, and the status bar's
# information pane shows name, size and file size exactly as the probe draws that text on this
# display. A slide show then names its slide in the title and the pane, and Escape ends it.
# The screenshots are kept in SHOTS_DIR.
#
# usage: open_e2e_xvfb.sh BIN_DIR SHOTS_DIR        exit 0 pass, 1 fail, 77 skipped
set -u
BIN=$1
SHOTS=$2
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/../support/e2e.sh"

need_tools Xvfb xdotool import convert python3
[ -x "$BIN/status_text_probe" ] || skip "no probe at $BIN/status_text_probe"
mkdir -p "$SHOTS" || fail "cannot make $SHOTS"

e2e_begin open-e2e
FOLDER="$WORK/my pictures"
mkdir "$FOLDER" || fail "cannot make $FOLDER"
# Two 24-bit BMP files of known sizes: 64 x 48 (9270 bytes) and 32 x 24 (2358 bytes).
python3 - "$FOLDER" <<'PY' || fail "cannot write the pictures"
import struct, sys
def bmp(path, w, h, colour):
    row = bytes(colour) * w
    pixels = row * h
    header = struct.pack('<2sIHHI', b'BM', 54 + len(pixels), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(pixels), 0, 0, 0, 0)
    open(path, 'wb').write(header + info + pixels)
bmp(sys.argv[1] + '/dawn.bmp', 64, 48, (40, 90, 200))
bmp(sys.argv[1] + '/sunset.bmp', 32, 24, (20, 120, 240))
PY
write_settings "$WORK/config" Status=1 Top=0 Left=0 Bottom=760 Right=1200 TypeBMP=1 Local=1 Slides=1

keep_shot() {  # keep_shot NAME: the last screenshot, as SHOTS/NAME.png
    convert "$WORK/shot.ppm" "$SHOTS/$1.png" 2> /dev/null && echo "screenshot: $SHOTS/$1.png"
}
title_is() { [ "$(browser_title)" = "$1" ]; }
title_matches() { [[ "$(browser_title)" =~ $1 ]]; }

e2e_display 1280x800 || skip "Xvfb did not start"
# The URL as a file manager writes it: the blank percent-encoded.
browser_start "$BIN/quillane32" "$WORK/config" "file://${FOLDER// /%20}/sunset.bmp"
wait_for 30 "the title not sunset.bmp - Quillane32 but \"$(browser_title)\"" title_is "sunset.bmp - Quillane32"

"$BIN/status_text_probe" --info "sunset.bmp   32 x 24   2.4 kB" "$WORK/info.ppm" 2> "$WORK/probe.log" ||
    fail "the probe failed: $(cat "$WORK/probe.log")"
shot_until 30 $LOCATE picture "$WORK/shot.ppm" "$WORK/info.ppm" 1280 > "$WORK/info.at" ||
    fail "the status bar does not show sunset.bmp   32 x 24   2.4 kB"
read -r NX NY < "$WORK/info.at"
[ "$NY" -gt 700 ] || fail "the information text was found above the status bar, at $NX,$NY"
echo "information pane text at $NX,$NY"
keep_shot open_e2e_picture

# The slide show (its toolbar button, the fifth, right of True Colour): the folder's two files,
# one a second. The window stands at the screen's top-left corner (its stored placement).
shot_until 30 $LOCATE picture "$WORK/shot.ppm" "$WORK/info.ppm" 1280 > /dev/null || fail "the window changed"
xdotool mousemove 130 34 click 1 mousemove 300 300   # away: the button's prompt goes
wait_for 30 "no slide in the title: \"$(browser_title)\"" title_matches '^(dawn|sunset)\.bmp - Slide [12] of 2 - Quillane32$'
wait_for 30 "the title not at slide 2: \"$(browser_title)\"" title_is "sunset.bmp - Slide 2 of 2 - Quillane32"
"$BIN/status_text_probe" --info "sunset.bmp   32 x 24   2.4 kB   Slide 2 of 2" "$WORK/slide.ppm" 2> "$WORK/probe.log" ||
    fail "the probe failed: $(cat "$WORK/probe.log")"
shot_until 30 $LOCATE picture "$WORK/shot.ppm" "$WORK/slide.ppm" 1280 > /dev/null ||
    fail "the status bar does not show the slide's place"
keep_shot open_e2e_slide_show

# Escape ends the show: the title loses the slide and keeps what it shows from then on.
xdotool mousemove 300 300
browser_focus
xdotool key Escape
wait_for 30 "the show still running after Escape: \"$(browser_title)\"" title_matches '^(dawn|sunset)\.bmp - Quillane32$'
stopped_at=$(browser_title)
sleep 2.5
[ "$(browser_title)" = "$stopped_at" ] || fail "the show went on after Escape: \"$(browser_title)\""
shot
keep_shot open_e2e_escape

browser_exit
echo PASS
