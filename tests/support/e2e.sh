# Sourced by the end-to-end scripts that drive the real browser under Xvfb with xdotool: the
# half every such run shares. Every wait here is bounded and names what it waited for when the
# bound passes.
#
#   e2e_begin NAME                 a work folder $WORK of the run's own (physical path); on exit
#                                  the browser and the display end and $WORK goes
#   skip TEXT / fail TEXT          end the run: status 77 (skipped) or 1 (failed)
#   need_tools TOOL...             skips the run when a tool is missing
#   e2e_display WIDTHxHEIGHT       a virtual display of the run's own (tools/virtual_display.sh)
#   write_settings CONFIG ENTRY... CONFIG/Quillane32/Quillane32.ini with section [Quillane32]
#   browser_start BINARY CONFIG [ARG...]
#                                  starts the browser on settings folder CONFIG (with ARGs on
#                                  its command line) and waits for its window: $BROWSER_PID,
#                                  $BROWSER_WINDOW
#   browser_title                  the title of the browser's window now
#   browser_focus                  gives the browser's window the input focus
#   browser_exit                   closes it through "E&xit" and checks that it ended normally
#   browser_stop                   ends it without asking
#   wait_for SECONDS WHAT CMD...   runs CMD until it succeeds; fails naming WHAT after SECONDS
#   shot [WINDOW]                  a screenshot of the display (or one window) in $WORK/shot.ppm
#   shot_until SECONDS CMD...      screenshots until CMD succeeds on one; status 1 after SECONDS
#   wait_still SECONDS [WINDOW]    until two screenshots a moment apart are the same
#   click_and_wait WINDOW X Y      a click at display position X,Y, then waits until WINDOW
#                                  shows its result and stands still
#   tree_open_folder FOLDER        opens FOLDER in the tree by the keyboard
#   $LOCATE WHAT SHOT ...          e2e_locate.py: where WHAT is on the screenshot SHOT

E2E_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$E2E_HERE/../../tools/virtual_display.sh"
# Finds the tree's drive icon, the list's page icon or a given picture on a screenshot.
LOCATE="python3 $E2E_HERE/e2e_locate.py"

BROWSER_PID=""
BROWSER_WINDOW=""

e2e_begin() {
    E2E_NAME=$1
    WORK=$(cd "$(mktemp -d "${TMPDIR:-/tmp}/quill-$E2E_NAME.XXXXXX")" && pwd -P) || {
        echo "FAIL: no work folder"
        exit 1
    }
    trap e2e_cleanup EXIT
}

e2e_cleanup() {
    browser_stop
    stop_virtual_display
    # Folders a run made read-only must be writable again before they can go.
    chmod -R u+w "$WORK" 2> /dev/null
    rm -rf "$WORK"
}

skip() {
    echo "SKIP: $*"
    exit 77
}

# The last screenshot is kept for a look at what the run saw.
fail() {
    echo "FAIL: $*"
    if [ -n "${WORK:-}" ] && [ -f "$WORK/shot.ppm" ]; then
        cp "$WORK/shot.ppm" "${TMPDIR:-/tmp}/quill-$E2E_NAME-last.ppm" &&
            echo "last screenshot: ${TMPDIR:-/tmp}/quill-$E2E_NAME-last.ppm"
    fi
    exit 1
}

need_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" > /dev/null || skip "$tool is not installed"
    done
}

e2e_display() {
    start_virtual_display "$1" "$WORK/xvfb.log"
}

write_settings() {
    local config=$1 entry
    shift
    mkdir -p "$config/Quillane32"
    {
        echo '[Quillane32]'
        for entry in "$@"; do echo "$entry"; done
    } > "$config/Quillane32/Quillane32.ini"
}

# Runs the command until it succeeds, every tenth of a second, for at most SECONDS; status 1
# when it never did.
poll() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

wait_for() {
    local seconds=$1 what=$2
    shift 2
    poll "$seconds" "$@" || fail "after $seconds s still $what"
}

browser_running() { [ -n "$BROWSER_PID" ] && kill -0 "$BROWSER_PID" 2> /dev/null; }
browser_ended() { ! browser_running; }

# Sets BROWSER_WINDOW to the browser's visible main window ("Quillane32", or a picture's name
# before it); fails when the browser ended. The name search also finds Qt's hidden helper
# windows: only a visible one counts.
find_browser_window() {
    BROWSER_WINDOW=$(xdotool search --all --onlyvisible --pid "$BROWSER_PID" --name '(^| - )Quillane32$' 2> /dev/null | head -n1)
    [ -n "$BROWSER_WINDOW" ] && return 0
    browser_running || fail "the browser ended at start: $(tail -20 "$WORK/app.log")"
    return 1
}

browser_start() {
    local binary=$1 config=$2
    shift 2
    XDG_CONFIG_HOME=$config "$binary" "$@" > "$WORK/app.log" 2>&1 &
    BROWSER_PID=$!
    wait_for 60 "no window titled Quillane32 (blocked at start?)" find_browser_window
}

browser_title() {
    xdotool getwindowname "$BROWSER_WINDOW" 2> /dev/null
}

browser_focus() {
    xdotool windowfocus --sync "$BROWSER_WINDOW" 2> /dev/null
}

# A key pressed while the window is still being set up can be lost (without a window manager it
# has no input focus yet), so the key goes again every three seconds. The browser may close on
# the press, before xdotool sends the release: that BadWindow is expected.
browser_exit() {
    local round
    for round in $(seq 20); do
        browser_focus
        xdotool key --window "$BROWSER_WINDOW" alt+x 2> /dev/null
        poll 3 browser_ended && break
    done
    browser_running && fail "Exit did not close the browser within 60 s"
    wait "$BROWSER_PID" || fail "the browser ended with an error: $(tail -20 "$WORK/app.log")"
    BROWSER_PID=""
}

browser_stop() {
    [ -n "$BROWSER_PID" ] || return 0
    kill "$BROWSER_PID" 2> /dev/null
    wait "$BROWSER_PID" 2> /dev/null
    BROWSER_PID=""
}

shot() {
    local window=${1:-root}
    import -window "$window" -depth 8 "$WORK/shot.ppm" 2> /dev/null || fail "no screenshot of $window"
}

shot_until() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    while :; do
        shot
        "$@" && return 0
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.2
    done
}

# True when two screenshots of the window a fifth of a second apart are the same.
window_still() {
    local window=${1:-root}
    import -window "$window" -depth 8 "$WORK/still-a.ppm" 2> /dev/null || return 1
    sleep 0.2
    import -window "$window" -depth 8 "$WORK/still-b.ppm" 2> /dev/null || return 1
    cmp -s "$WORK/still-a.ppm" "$WORK/still-b.ppm"
}

wait_still() {
    wait_for "$1" "the screen changing (${2:-root})" window_still "${2:-root}"
}

window_differs_from() {
    import -window "$1" -depth 8 "$WORK/now.ppm" 2> /dev/null && ! cmp -s "$2" "$WORK/now.ppm"
}

click_and_wait() {
    local window=$1 x=$2 y=$3
    import -window "$window" -depth 8 "$WORK/before-click.ppm" 2> /dev/null || fail "no screenshot of $window"
    xdotool mousemove "$x" "$y" click 1
    wait_for 30 "nothing changed in window $window after the click at $x,$y" \
        window_differs_from "$window" "$WORK/before-click.ppm"
    wait_still 30 "$window"
}

# Opens FOLDER (an absolute path) in the tree by the keyboard. The tree has the focus and its
# root "/" is selected; for each name on the path the selected folder is opened (Right) and the
# name is typed, which the tree's type-ahead selects among the rows below. Selecting a folder
# lists it in the file list, so the last one ends up listed there. Nothing depends on what
# else the folders hold.
tree_open_folder() {
    local folder=$1 name
    local -a names
    IFS=/ read -ra names <<< "${folder#/}"
    for name in "${names[@]}"; do
        [ -n "$name" ] || continue
        import -window root -depth 8 "$WORK/before-keys.ppm" 2> /dev/null || fail "no screenshot"
        xdotool key Right
        xdotool type --delay 20 "$name"
        # The browser has taken the keys once the tree has changed (opened, selected) and the
        # screen stands still again. Keys typed after the type-ahead interval (Qt's 400 ms,
        # timed by the browser from the last key it took) start a new search: that interval is
        # the browser's own clock, which no screenshot shows, so it is waited out with a margin.
        wait_for 30 "the tree unchanged by the keys for \"$name\"" window_differs_from root "$WORK/before-keys.ppm"
        wait_still 30
        sleep 0.6
    done
}
