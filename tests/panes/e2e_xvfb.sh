#!/bin/bash
# End to end with the real program under Xvfb and the real pointer (xdotool): settings that
# enable the picture types and local drives, a temporary folder opened in the tree by typing
# its path, a click on a picture in the file list; the picture must then be on screen exactly as the render tool
# draws the same file, and the pointer over it must show its position in the status bar.
#
# usage: e2e_xvfb.sh BIN_DIR CORPORA_DIR        exit 0 pass, 1 fail, 77 skipped
set -u
BIN=$1
CORPORA=$2
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/../support/e2e.sh"

need_tools Xvfb xdotool import python3
PICTURE=$CORPORA/jpeg-libjpeg-turbo/testorig.jpg
[ -r "$PICTURE" ] || skip "no test picture at $PICTURE"
[ -x "$BIN/status_text_probe" ] || skip "no probe at $BIN/status_text_probe"

e2e_begin panes-e2e
# The picture's folder, inside the run's own temporary folder; the tree reaches it by name.
FOLDER="$WORK/pictures"
mkdir "$FOLDER" || fail "cannot make $FOLDER"
cp "$PICTURE" "$FOLDER/testimg.jpg"
write_settings "$WORK/config" Status=1 Top=0 Left=0 Bottom=760 Right=1200 \
    TypeBMP=1 TypeGIF=1 TypeJPG=1 TypePNG=1 Local=1

"$BIN/quillane32-render" "$FOLDER/testimg.jpg" "$WORK/expected.ppm" || fail "the render tool could not draw the picture"

e2e_display 1280x800 || skip "Xvfb did not start"
browser_start "$BIN/quillane32" "$WORK/config"

# The tree: its first root is "/" with the hard-disk picture (right of the image pane).
shot_until 30 $LOCATE drive-icon "$WORK/shot.ppm" 600 > "$WORK/drive.at" || fail "no drive in the tree"
read -r DX DY < "$WORK/drive.at"
xdotool mousemove $((DX + 24)) $((DY + 7)) click 1   # select "/"
tree_open_folder "$FOLDER"
shot_until 30 $LOCATE page-icon "$WORK/shot.ppm" 600 $((DY + 200)) > "$WORK/page.at" ||
    fail "the file list shows no file"
read -r PX PY < "$WORK/page.at"
xdotool mousemove $((PX + 4)) $((PY + 2)) click 1   # the click on the picture
shot_until 30 $LOCATE picture "$WORK/shot.ppm" "$WORK/expected.ppm" 620 > "$WORK/picture.at" ||
    fail "the picture is not on screen as the render tool draws it"
read -r IX IY < "$WORK/picture.at"
echo "picture shown at $IX,$IY"
# The pointer over the picture's pixel (10, 20): the picture stays and the status bar's message
# pane reads "X = 10  Y = 20", drawn exactly as the probe draws that text on this display.
"$BIN/status_text_probe" "X = 10  Y = 20" "$WORK/readout.ppm" 2> "$WORK/probe.log" ||
    fail "the probe failed: $(cat "$WORK/probe.log")"
xdotool mousemove $((IX + 10)) $((IY + 20))
shot_until 30 $LOCATE picture "$WORK/shot.ppm" "$WORK/readout.ppm" 1280 > "$WORK/readout.at" ||
    fail "the status bar does not read X = 10  Y = 20"
read -r TX TY < "$WORK/readout.at"
$LOCATE picture "$WORK/shot.ppm" "$WORK/expected.ppm" 620 > /dev/null || fail "the picture went away under the pointer"
read -r _ PICTURE_HEIGHT < <(sed -n 2p "$WORK/expected.ppm")
[ "$TY" -gt $((IY + PICTURE_HEIGHT)) ] || fail "the readout text was found above the status bar, at $TX,$TY"
echo "readout shown at $TX,$TY"
# Over the margin left of the picture the readout is blank again.
xdotool mousemove $((IX - 5)) $((IY + 20))
readout_gone() { ! $LOCATE picture "$WORK/shot.ppm" "$WORK/readout.ppm" 1280 > /dev/null; }
shot_until 30 readout_gone || fail "the readout stayed over the margin"
browser_running || fail "the program ended"
echo PASS
