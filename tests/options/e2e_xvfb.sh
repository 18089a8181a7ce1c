#!/usr/bin/env bash
# End to end with the real program under Xvfb and the real pointer (xdotool): from a first run
# with every option off, the View menu's Options item opens the sheet; "Local Hard Drives", "JPG"
# and "WEBP" are ticked and confirmed; the tree then shows "/", and a temporary folder of one WebP
# picture, opened in it by typing its path, fills the file list. The sheet is photographed into
# the screenshot folder.
#
# usage: e2e_xvfb.sh BIN_DIR SHOT_DIR        exit 0 pass, 1 fail, 77 skipped
set -u
BIN=$1
SHOTS=$2
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/../support/e2e.sh"

need_tools Xvfb xdotool import convert python3
[ -x "$BIN/options_probe" ] || skip "no probe at $BIN/options_probe"
mkdir -p "$SHOTS"

e2e_begin options-e2e
# The picture's folder, inside the run's own temporary folder; the tree reaches it by name.
FOLDER="$WORK/pictures"
mkdir "$FOLDER" || fail "cannot make $FOLDER"
convert -size 24x16 xc:red "$FOLDER/red.webp" || fail "cannot write a picture"
# A first run: the placement only, every option off.
write_settings "$WORK/config" Status=1 Top=0 Left=0 Bottom=760 Right=1200

e2e_display 1280x800 || skip "Xvfb did not start"

# Where the menu item and the sheet's controls are, on this display and in this font.
timeout 60 "$BIN/options_probe" > "$WORK/places" 2> "$WORK/probe.log" || fail "the probe failed: $(cat "$WORK/probe.log")"
place() { awk -v n="$1" '$1 == n { print $2, $3 }' "$WORK/places"; }
for name in view-menu options-item tab-1 tab-2 tab-3 control-1012-0 control-1006-1 control-1017-1 ok; do
    [ -n "$(place "$name")" ] || fail "the probe did not place $name"
done

browser_start "$BIN/quillane32" "$WORK/config"
wait_still 30 "$BROWSER_WINDOW"
eval "$(xdotool getwindowgeometry --shell "$BROWSER_WINDOW")"
WX=$X
WY=$Y

# The View menu, then its Options item in the menu that opened below it.
read -r MX MY < <(place view-menu)
BEFORE=$(xdotool search --onlyvisible --pid "$BROWSER_PID" | sort)
new_popup() {
    POPUP=$(comm -13 <(echo "$BEFORE") <(xdotool search --onlyvisible --pid "$BROWSER_PID" | sort) | head -n1)
    [ -n "$POPUP" ]
}
xdotool mousemove $((WX + MX)) $((WY + MY)) click 1
wait_for 30 "no View menu open" new_popup
wait_still 30 "$POPUP"
eval "$(xdotool getwindowgeometry --shell "$POPUP")"
read -r OX OY < <(place options-item)
xdotool mousemove $((X + OX)) $((Y + OY)) click 1

sheet_shown() { SHEET=$(xdotool search --onlyvisible --name '^Options$' 2> /dev/null | head -n1) && [ -n "$SHEET" ]; }
wait_for 30 "no Options sheet open" sheet_shown
wait_still 30 "$SHEET"
eval "$(xdotool getwindowgeometry --shell "$SHEET")"
SX=$X
SY=$Y
import -window "$SHEET" "$SHOTS/options_drives.png" || fail "no screenshot of the sheet"

# Each click on the sheet is waited for until the sheet shows it.
click_sheet() {
    read -r CX CY < <(place "$1")
    click_and_wait "$SHEET" $((SX + CX)) $((SY + CY))
}
click_sheet control-1012-0                   # Local Hard Drives
click_sheet tab-1                            # the Files tab
click_sheet control-1006-1                   # JPG
click_sheet control-1017-1                   # WEBP
import -window "$SHEET" "$SHOTS/options_files.png" || fail "no screenshot of the sheet"
# The two other pages, photographed only.
click_sheet tab-2
import -window "$SHEET" "$SHOTS/options_views.png" || fail "no screenshot of the sheet"
click_sheet tab-3
import -window "$SHEET" "$SHOTS/options_slides.png" || fail "no screenshot of the sheet"
read -r KX KY < <(place ok)
xdotool mousemove $((SX + KX)) $((SY + KY)) click 1

sheet_gone() { ! xdotool search --onlyvisible --name '^Options$' > /dev/null 2>&1; }
wait_for 30 "the sheet open after OK" sheet_gone
INI="$WORK/config/Quillane32/Quillane32.ini"
settings_stored() { grep -q '^Local=1$' "$INI"; }
poll 30 settings_stored || fail "Local not stored: $(cat "$INI")"
grep -q '^TypeJPG=1$' "$INI" || fail "TypeJPG not stored: $(cat "$INI")"
grep -q '^TypeBMP=0$' "$INI" || fail "TypeBMP not stored: $(cat "$INI")"
grep -q '^TypeWEBP=1$' "$INI" || fail "TypeWEBP not stored: $(cat "$INI")"
grep -q '^TypeTIFF=0$' "$INI" || fail "TypeTIFF not stored: $(cat "$INI")"
grep -q "^Slides=1$" "$INI" || fail "Slides not stored: $(cat "$INI")"

# The tree now shows "/" with the hard-disk picture (right of the image pane).
shot_until 30 $LOCATE drive-icon "$WORK/shot.ppm" 600 > "$WORK/drive.at" || fail "no drive in the tree after OK"
read -r DX DY < "$WORK/drive.at"
xdotool mousemove $((DX + 24)) $((DY + 7)) click 1   # select "/"
tree_open_folder "$FOLDER"                           # our folder
shot_until 30 $LOCATE page-icon "$WORK/shot.ppm" 600 $((DY + 200)) > /dev/null || fail "the file list does not show the WebP picture"
convert "$WORK/shot.ppm" "$SHOTS/options_after.png" 2> /dev/null || true
browser_running || fail "the program ended"
echo PASS
