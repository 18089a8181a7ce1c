#!/usr/bin/env bash
# End to end with the real program under Xvfb and the real pointer (xdotool): from a first run
# with every option off, the View menu's Options item opens the sheet; "Local Hard Drives" and
# "JPG" are ticked and confirmed; the tree then shows "/", and a temporary folder opened in it by
# typing its path fills the file list. The sheet is photographed into the screenshot folder.
#
# usage: e2e_xvfb.sh BIN_DIR SHOT_DIR        exit 0 pass, 1 fail, 77 skipped
set -u
BIN=$1
SHOTS=$2
HERE=$(cd "$(dirname "$0")" && pwd)
# The screenshot reader of the pane tests finds the tree's and the list's pictures.
LOCATE="python3 $HERE/../panes/e2e_locate.py"

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

for tool in Xvfb xdotool import convert python3; do
    command -v "$tool" > /dev/null || skip "$tool is not installed"
done
[ -x "$BIN/options_probe" ] || skip "no probe at $BIN/options_probe"
mkdir -p "$SHOTS"

WORK=$(cd "$(mktemp -d "${TMPDIR:-/tmp}/quill-options-e2e.XXXXXX")" && pwd -P)
# The picture's folder, inside the run's own temporary folder; the tree reaches it by name.
FOLDER="$WORK/pictures"
mkdir "$FOLDER" || fail "cannot make $FOLDER"
PIDS=()
cleanup() {
    for pid in "${PIDS[@]}"; do kill "$pid" 2> /dev/null; wait "$pid" 2> /dev/null; done
    rm -rf "$WORK"
}
trap cleanup EXIT
convert -size 24x16 xc:red "$FOLDER/red.jpg" || fail "cannot write a picture"

# A first run: the placement only, every option off.
mkdir -p "$WORK/config/Quillane32"
cat > "$WORK/config/Quillane32/Quillane32.ini" << 'INI'
[Quillane32]
Status=1
Top=0
Left=0
Bottom=760
Right=1200
INI

source "$HERE/../../tools/virtual_display.sh"
source "$HERE/../support/e2e.sh"
start_virtual_display 1280x800 "$WORK/xvfb.log" || skip "Xvfb did not start"
PIDS+=("$VIRTUAL_DISPLAY_PID")

# Where the menu item and the sheet's controls are, on this display and in this font.
timeout 30 "$BIN/options_probe" > "$WORK/places" 2> "$WORK/probe.log" || fail "the probe failed: $(cat "$WORK/probe.log")"
place() { awk -v n="$1" '$1 == n { print $2, $3 }' "$WORK/places"; }
for name in view-menu options-item tab-1 tab-2 tab-3 control-1012-0 control-1006-1 ok; do
    [ -n "$(place "$name")" ] || fail "the probe did not place $name"
done

XDG_CONFIG_HOME="$WORK/config" "$BIN/quillane32" > "$WORK/app.log" 2>&1 &
APP=$!
PIDS+=($APP)
WINDOW=$(timeout 30 xdotool search --sync --onlyvisible --name '^Quillane32$' | head -n1)
[ -n "$WINDOW" ] || fail "no window appeared"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
WX=$X
WY=$Y

click() { xdotool mousemove "$1" "$2" click 1; sleep 0.7; }

# The View menu, then its Options item in the menu that opened below it.
read -r MX MY < <(place view-menu)
BEFORE=$(xdotool search --onlyvisible --pid "$APP" | sort)
click $((WX + MX)) $((WY + MY))
POPUP=""
for _ in $(seq 20); do
    POPUP=$(comm -13 <(echo "$BEFORE") <(xdotool search --onlyvisible --pid "$APP" | sort) | head -n1)
    [ -n "$POPUP" ] && break
    sleep 0.1
done
[ -n "$POPUP" ] || fail "the View menu did not open"
eval "$(xdotool getwindowgeometry --shell "$POPUP")"
read -r OX OY < <(place options-item)
click $((X + OX)) $((Y + OY))

SHEET=$(timeout 10 xdotool search --sync --onlyvisible --name '^Options$' | head -n1)
[ -n "$SHEET" ] || fail "the Options sheet did not open"
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$SHEET")"
SX=$X
SY=$Y
import -window "$SHEET" "$SHOTS/options_drives.png" || fail "no screenshot of the sheet"

read -r CX CY < <(place control-1012-0)      # Local Hard Drives
click $((SX + CX)) $((SY + CY))
read -r TX TY < <(place tab-1)               # the Files tab
click $((SX + TX)) $((SY + TY))
read -r CX CY < <(place control-1006-1)      # JPG
click $((SX + CX)) $((SY + CY))
import -window "$SHEET" "$SHOTS/options_files.png" || fail "no screenshot of the sheet"
# The two other pages, photographed only.
read -r TX TY < <(place tab-2)
click $((SX + TX)) $((SY + TY))
import -window "$SHEET" "$SHOTS/options_views.png" || fail "no screenshot of the sheet"
read -r TX TY < <(place tab-3)
click $((SX + TX)) $((SY + TY))
import -window "$SHEET" "$SHOTS/options_slides.png" || fail "no screenshot of the sheet"
read -r KX KY < <(place ok)
click $((SX + KX)) $((SY + KY))

for _ in $(seq 30); do
    xdotool search --onlyvisible --name '^Options$' > /dev/null 2>&1 || break
    sleep 0.1
done
xdotool search --onlyvisible --name '^Options$' > /dev/null 2>&1 && fail "OK did not close the sheet"
INI="$WORK/config/Quillane32/Quillane32.ini"
grep -q '^Local=1$' "$INI" || fail "Local not stored: $(cat "$INI")"
grep -q '^TypeJPG=1$' "$INI" || fail "TypeJPG not stored: $(cat "$INI")"
grep -q '^TypeBMP=0$' "$INI" || fail "TypeBMP not stored: $(cat "$INI")"
grep -q "^Slides=1$" "$INI" || fail "Slides not stored: $(cat "$INI")"

shot() { import -window root -depth 8 "$WORK/shot.ppm" || fail "no screenshot"; }
# The tree now shows "/" with the hard-disk picture (right of the image pane).
shot
read -r DX DY < <($LOCATE drive-icon "$WORK/shot.ppm" 600) || fail "no drive in the tree after OK"
click $((DX + 24)) $((DY + 7))                 # select "/"
tree_open_folder "$FOLDER"                     # our folder
shot
convert "$WORK/shot.ppm" "$SHOTS/options_after.png" 2> /dev/null || true
$LOCATE page-icon "$WORK/shot.ppm" 600 $((DY + 200)) > /dev/null || fail "the file list shows no file"
kill -0 "$APP" 2> /dev/null || fail "the program ended"
echo PASS
