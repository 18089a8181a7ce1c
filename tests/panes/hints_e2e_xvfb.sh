#!/bin/bash
# End to end with the real program under Xvfb: on a first start (no picture type and no drive
# kind on) the empty file list shows its grey hint, drawn exactly as tests/probes/hint_text_probe
# draws it on this display, and so does the tree when this machine gives it nothing to list (a
# RAM disk is always listed, and then the tree must show no hint). Started again with the types
# and the local drives on, neither hint shows.
#
# usage: hints_e2e_xvfb.sh BIN_DIR        exit 0 pass, 1 fail, 77 skipped
set -u
BIN=$1
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/../support/e2e.sh"

need_tools Xvfb xdotool import python3
[ -x "$BIN/hint_text_probe" ] || skip "no probe at $BIN/hint_text_probe"

e2e_begin hints-e2e
# Settings with the window's placement and the given options (the others absent: off).
settings() { write_settings "$WORK/config" Status=1 Top=0 Left=0 Bottom=760 Right=1200 "$@"; }
shows() { $LOCATE picture "$WORK/shot.ppm" "$1" 1280 > "$WORK/found.at"; }
lacks() { ! shows "$1"; }

e2e_display 1280x800 || skip "Xvfb did not start"

TREE_STATE=$("$BIN/hint_text_probe" tree "$WORK/tree-hint.ppm" 2> "$WORK/probe.log") ||
    fail "the tree probe failed: $(cat "$WORK/probe.log")"
"$BIN/hint_text_probe" list "$WORK/list-hint.ppm" > /dev/null 2> "$WORK/probe.log" ||
    fail "the list probe failed: $(cat "$WORK/probe.log")"

# First start: everything off.
settings
browser_start "$BIN/quillane32" "$WORK/config"
shot_until 30 shows "$WORK/list-hint.ppm" || fail "the empty list shows no hint"
read -r LX LY < "$WORK/found.at"
[ "$LX" -gt 600 ] || fail "the list's hint was found left of the list, at $LX,$LY"
echo "list hint shown at $LX,$LY"
if [ "$TREE_STATE" = empty ]; then
    shows "$WORK/tree-hint.ppm" || fail "the empty tree shows no hint"
    read -r TX TY < "$WORK/found.at"
    [ "$TX" -gt 600 ] && [ "$TY" -lt "$LY" ] || fail "the tree's hint was found at $TX,$TY, not above the list's"
    echo "tree hint shown at $TX,$TY"
else
    lacks "$WORK/tree-hint.ppm" || fail "the tree lists a RAM disk of this machine and still shows the hint"
    echo "the tree lists this machine's RAM disk and shows no hint"
fi
cp "$WORK/shot.ppm" "$WORK/first-start.ppm"
browser_stop

# Types and local drives on: the tree lists "/", the list is empty until a folder is chosen,
# and neither shows a hint.
settings TypeBMP=1 TypeGIF=1 TypeJPG=1 TypePNG=1 Local=1
browser_start "$BIN/quillane32" "$WORK/config"
shot_until 30 $LOCATE drive-icon "$WORK/shot.ppm" 600 > /dev/null || fail "the tree lists no drive with Local on"
lacks "$WORK/list-hint.ppm" || fail "the list shows its hint with the types on"
lacks "$WORK/tree-hint.ppm" || fail "the tree shows its hint with a drive listed"
[ -n "${QUILL_E2E_SHOTS:-}" ] && cp "$WORK/first-start.ppm" "$QUILL_E2E_SHOTS/hints-first-start.ppm" &&
    cp "$WORK/shot.ppm" "$QUILL_E2E_SHOTS/hints-options-on.ppm"
browser_stop
echo PASS
