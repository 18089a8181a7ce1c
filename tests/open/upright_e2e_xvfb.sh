#!/bin/bash
# End to end with the real program under Xvfb: a photo stored on its side whose orientation tag
# asks for a quarter turn clockwise is shown upright, pixel for pixel as the render tool draws
# it, and the information pane gives the turned size. With "Turn photos upright" cleared in the
# settings the same file is shown as stored. The screenshots are kept in SHOTS_DIR.
#
# usage: upright_e2e_xvfb.sh BIN_DIR SHOTS_DIR        exit 0 pass, 1 fail, 77 skipped
set -u
BIN=$1
SHOTS=$2
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/../support/e2e.sh"

need_tools Xvfb xdotool import convert python3 cjpeg
[ -x "$BIN/status_text_probe" ] || skip "no probe at $BIN/status_text_probe"
[ -x "$BIN/quillane32-render" ] || skip "no render tool at $BIN/quillane32-render"
mkdir -p "$SHOTS" || fail "cannot make $SHOTS"

e2e_begin upright-e2e
# A grey 120 x 60 picture with a texture no other part of the window has, stored as is, then
# given an EXIF block whose orientation tag is 6 right behind the start marker.
python3 - "$WORK/side.pgm" <<'PY' || fail "cannot write the picture"
import sys
w, h = 120, 60
pixels = bytes((x * 5 + y * 3 + (x * y) % 23) & 255 for y in range(h) for x in range(w))
open(sys.argv[1], 'wb').write(b'P5\n%d %d\n255\n' % (w, h) + pixels)
PY
cjpeg -quality 95 -grayscale "$WORK/side.pgm" > "$WORK/stored.jpg" || fail "cjpeg failed"
python3 - "$WORK/stored.jpg" "$WORK/side.jpg" <<'PY' || fail "cannot tag the picture"
import struct, sys
jpeg = open(sys.argv[1], 'rb').read()
tiff = b'II' + struct.pack('<HI', 42, 8) + struct.pack('<H', 1) + struct.pack('<HHIHH', 0x112, 3, 1, 6, 0) + struct.pack('<I', 0)
block = b'Exif\0\0' + tiff
open(sys.argv[2], 'wb').write(jpeg[:2] + b'\xff\xe1' + struct.pack('>H', len(block) + 2) + block + jpeg[2:])
PY
SIZE=$(python3 -c "import os,sys; n=os.path.getsize(sys.argv[1]); print(f'{n} bytes' if n < 1000 else f'{n/1000:.1f} kB')" "$WORK/side.jpg")
"$BIN/quillane32-render" "$WORK/side.jpg" "$WORK/upright.ppm" || fail "the render tool failed"
"$BIN/quillane32-render" --as-stored "$WORK/side.jpg" "$WORK/stored.ppm" || fail "the render tool failed"

keep_shot() {  # keep_shot NAME: the last screenshot, as SHOTS/NAME.png
    convert "$WORK/shot.ppm" "$SHOTS/$1.png" 2> /dev/null && echo "screenshot: $SHOTS/$1.png"
}
title_is() { [ "$(browser_title)" = "$1" ]; }

e2e_display 1280x800 || skip "Xvfb did not start"
for upright in 1 0; do
    write_settings "$WORK/config" Status=1 Top=0 Left=0 Bottom=760 Right=1200 Upright=$upright
    if [ "$upright" = 1 ]; then expected=upright; size="60 x 120"; else expected=stored; size="120 x 60"; fi
    browser_start "$BIN/quillane32" "$WORK/config" "$WORK/side.jpg"
    wait_for 30 "the title not side.jpg - Quillane32 but \"$(browser_title)\"" title_is "side.jpg - Quillane32"
    shot_until 30 $LOCATE picture "$WORK/shot.ppm" "$WORK/$expected.ppm" 1280 > "$WORK/at" ||
        fail "the window does not show the picture as the render tool draws it ($expected)"
    echo "picture ($expected) at $(cat "$WORK/at")"
    "$BIN/status_text_probe" --info "side.jpg   $size   $SIZE" "$WORK/info.ppm" 2> "$WORK/probe.log" ||
        fail "the probe failed: $(cat "$WORK/probe.log")"
    shot_until 30 $LOCATE picture "$WORK/shot.ppm" "$WORK/info.ppm" 1280 > /dev/null ||
        fail "the status bar does not show side.jpg   $size   $SIZE"
    keep_shot "upright_e2e_$expected"
    browser_exit
done
echo PASS
