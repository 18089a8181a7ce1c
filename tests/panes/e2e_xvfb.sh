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
LOCATE="python3 $HERE/e2e_locate.py"

skip() { echo "SKIP: $*"; exit 77; }
fail() {
    echo "FAIL: $*"
    [ -n "${WORK:-}" ] && [ -f "$WORK/shot.ppm" ] && cp "$WORK/shot.ppm" /tmp/quill-e2e-last.ppm &&
        echo "last screenshot: /tmp/quill-e2e-last.ppm"
    exit 1
}

for tool in Xvfb xdotool import python3; do
    command -v "$tool" > /dev/null || skip "$tool is not installed"
done
PICTURE=$CORPORA/jpeg-libjpeg-turbo/testorig.jpg
[ -r "$PICTURE" ] || skip "no test picture at $PICTURE"
[ -x "$BIN/status_text_probe" ] || skip "no probe at $BIN/status_text_probe"

WORK=$(cd "$(mktemp -d "${TMPDIR:-/tmp}/quill-e2e.XXXXXX")" && pwd -P)
# The picture's folder, inside the run's own temporary folder; the tree reaches it by name.
FOLDER="$WORK/pictures"
mkdir "$FOLDER" || fail "cannot make $FOLDER"
PIDS=()
cleanup() {
    for pid in "${PIDS[@]}"; do kill "$pid" 2> /dev/null; wait "$pid" 2> /dev/null; done
    rm -rf "$WORK"
}
trap cleanup EXIT
cp "$PICTURE" "$FOLDER/testimg.jpg"

mkdir -p "$WORK/config/Quillane32"
cat > "$WORK/config/Quillane32/Quillane32.ini" << 'INI'
[Quillane32]
Status=1
Top=0
Left=0
Bottom=760
Right=1200
TypeBMP=1
TypeGIF=1
TypeJPG=1
TypePNG=1
Local=1
INI

"$BIN/quillane32-render" "$FOLDER/testimg.jpg" "$WORK/expected.ppm" || fail "the render tool could not draw the picture"

source "$HERE/../../tools/virtual_display.sh"
source "$HERE/../support/e2e.sh"
start_virtual_display 1280x800 "$WORK/xvfb.log" || skip "Xvfb did not start"
PIDS+=("$VIRTUAL_DISPLAY_PID")

XDG_CONFIG_HOME="$WORK/config" "$BIN/quillane32" > "$WORK/app.log" 2>&1 &
PIDS+=($!)
timeout 30 xdotool search --sync --onlyvisible --name '^Quillane32$' > /dev/null || fail "no window appeared"
sleep 1

shot() { import -window root -depth 8 "$WORK/shot.ppm" || fail "no screenshot"; }
click() { xdotool mousemove "$1" "$2" click "${3:-1}"; sleep 0.7; }
# Takes screenshots until the command given succeeds on one, for up to five seconds: a busy
# machine may paint late.
shot_until() {
    for _ in $(seq 20); do
        shot
        "$@" && return 0
        sleep 0.25
    done
    return 1
}

# The tree: its first root is "/" with the hard-disk picture (right of the image pane).
shot
read -r DX DY < <($LOCATE drive-icon "$WORK/shot.ppm" 600) || fail "no drive in the tree"
click $((DX + 24)) $((DY + 7))                 # select "/"
tree_open_folder "$FOLDER"
shot
read -r PX PY < <($LOCATE page-icon "$WORK/shot.ppm" 600 $((DY + 200))) || fail "the file list shows no file"
click $((PX + 4)) $((PY + 2))                  # the click on the picture
shot
read -r IX IY < <($LOCATE picture "$WORK/shot.ppm" "$WORK/expected.ppm" 620) ||
    fail "the picture is not on screen as the render tool draws it"
echo "picture shown at $IX,$IY"
# The pointer over the picture's pixel (10, 20): the picture stays and the status bar's message
# pane reads "X = 10  Y = 20", drawn exactly as the probe draws that text on this display.
"$BIN/status_text_probe" "X = 10  Y = 20" "$WORK/readout.ppm" 2> "$WORK/probe.log" ||
    fail "the probe failed: $(cat "$WORK/probe.log")"
xdotool mousemove $((IX + 10)) $((IY + 20))
shot_until $LOCATE picture "$WORK/shot.ppm" "$WORK/readout.ppm" 1280 > "$WORK/readout.at" ||
    fail "the status bar does not read X = 10  Y = 20"
read -r TX TY < "$WORK/readout.at"
$LOCATE picture "$WORK/shot.ppm" "$WORK/expected.ppm" 620 > /dev/null || fail "the picture went away under the pointer"
read -r _ PICTURE_HEIGHT < <(sed -n 2p "$WORK/expected.ppm")
[ "$TY" -gt $((IY + PICTURE_HEIGHT)) ] || fail "the readout text was found above the status bar, at $TX,$TY"
echo "readout shown at $TX,$TY"
# Over the margin left of the picture the readout is blank again.
xdotool mousemove $((IX - 5)) $((IY + 20))
readout_gone() { ! $LOCATE picture "$WORK/shot.ppm" "$WORK/readout.ppm" 1280 > /dev/null; }
shot_until readout_gone || fail "the readout stayed over the margin"
kill -0 "${PIDS[1]}" 2> /dev/null || fail "the program ended"
echo PASS
