#!/usr/bin/env bash
# The real browser on a virtual display of its own, started on settings files no run of it
# leaves behind, and on stored placements at scale factors 1, 1.5 and 2.
#
# Hostile files: each start shows the window within a bounded time (a FIFO or a device must
# never block it), inside the screen, and Exit ends the program normally; afterwards the path
# is what the case expects (a FIFO, a folder, a link to a device stay as they were).
#
# Scale factors: a window resized to 600x400 of the display's units per scale factor is
# stored as 600x400 whatever the factor, and comes back at exactly the size it was closed at.
#
# Usage: settings_end_to_end.sh <quillane32 binary>
set -uo pipefail
binary=$1
source "$(dirname "$0")/../../tools/virtual_display.sh"
work=$(mktemp -d)
app_pid=""
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null; fi
  stop_virtual_display
  chmod -R u+w "$work" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

screen_width=1280 screen_height=1024
start_virtual_display "${screen_width}x${screen_height}" "$work/xvfb.log" || fail "Xvfb did not start"

# Starts the browser with config folder $1; sets `window` to its visible window.
start_browser() {
  XDG_CONFIG_HOME=$1 "$binary" >"$work/app.log" 2>&1 &
  app_pid=$!
  window=""
  for _ in $(seq 1 150); do
    window=$(xdotool search --onlyvisible --name '^Quillane32$' 2>/dev/null | head -1)
    [ -n "$window" ] && return 0
    kill -0 "$app_pid" 2>/dev/null || fail "the browser ended at start: $(tail -20 "$work/app.log")"
    sleep 0.2
  done
  fail "no window within 30 seconds (blocked at start?)"
}

# Closes the browser through "E&xit" and checks that it ended normally.
exit_browser() {
  # A key pressed while the window is still being set up can be lost (it has no input focus yet
  # without a window manager), so the key is pressed again every three seconds, for up to 30.
  for _ in $(seq 1 10); do
    xdotool windowfocus --sync "$window" 2>/dev/null
    xdotool key --window "$window" alt+x 2>/dev/null
    for _ in $(seq 1 15); do
      kill -0 "$app_pid" 2>/dev/null || break 2
      sleep 0.2
    done
  done
  kill -0 "$app_pid" 2>/dev/null && fail "Exit did not close the browser"
  wait "$app_pid" || fail "the browser ended with an error: $(tail -20 "$work/app.log")"
  app_pid=""
}

# The window's size on the display, "WIDTHxHEIGHT", and its position "X,Y".
window_size() { xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p'; }
window_position() { xdotool getwindowgeometry "$window" | sed -n 's/.*Position: \([-0-9]*,[-0-9]*\).*/\1/p'; }

# Waits until the window has size $1 (a resize reaches the window asynchronously).
wait_for_size() {
  for _ in $(seq 1 50); do
    [ "$(window_size)" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

placement() {
  printf '[Quillane32]\nStatus=1\nLeft=%s\nTop=%s\nRight=%s\nBottom=%s\n' "$@"
}

# One hostile case: name, how to make the path (a function of the path), what to check after.
run_case() {
  local name=$1 make=$2 check=$3
  local config="$work/$name"
  local ini="$config/Quillane32/Quillane32.ini"
  mkdir -p "$config/Quillane32"
  "$make" "$ini"
  start_browser "$config"
  local size position
  size=$(window_size) position=$(window_position)
  local width=${size%x*} height=${size#*x} x=${position%,*} y=${position#*,}
  [ "$width" -le "$screen_width" ] && [ "$height" -le "$screen_height" ] ||
    fail "$name: window of $size on a ${screen_width}x${screen_height} screen"
  [ "$x" -le $((screen_width - 32)) ] && [ "$y" -le $((screen_height - 32)) ] ||
    fail "$name: window at $position"
  exit_browser
  "$check" "$ini" || fail "$name: afterwards $(ls -l "$ini" 2>&1)"
  echo "$name: window $size at $position, closed normally"
}

make_overflow() { placement -2147483648 -2147483648 2147483647 2147483647 >"$1"; }
make_negative_size() { placement 100 100 -2147483600 -2147483600 >"$1"; }
make_huge() { placement 0 0 100000 100000 >"$1"; }
make_words() { printf '[Quillane32]\nStatus=one\nTop=x\nLeft=\nSlides=fast\n' >"$1"; }
make_utf16() { placement 5 5 300 200 | iconv -t UTF-16 >"$1"; }
make_fifo() { mkfifo "$1"; }
make_folder() { mkdir "$1"; }
make_device_link() { ln -s /dev/zero "$1"; }
make_dangling_link() { ln -s "$(dirname "$1")/gone/Quillane32.ini" "$1"; }
make_read_only_folder() { placement 10 10 410 310 >"$1"; chmod a-w "$(dirname "$1")"; }

placement_stored() { grep -q '^Status=1$' "$1"; }
still_fifo() { [ -p "$1" ]; }
still_folder() { [ -d "$1" ] && [ ! -L "$1" ]; }
still_device_link() { [ "$(readlink "$1")" = /dev/zero ]; }
still_dangling_link() { [ -L "$1" ] && [ ! -e "$1" ]; }
unchanged_unless_root() {
  chmod u+w "$(dirname "$1")"
  [ "$(id -u)" = 0 ] || [ "$(cat "$1")" = "$(placement 10 10 410 310)" ]
}
any_file() { [ -f "$1" ]; }

run_case overflowing_placement make_overflow placement_stored
run_case negative_size make_negative_size placement_stored
run_case size_beyond_the_screen make_huge placement_stored
run_case words make_words placement_stored
run_case utf16 make_utf16 any_file
run_case fifo make_fifo still_fifo
run_case folder make_folder still_folder
run_case device_link make_device_link still_device_link
run_case dangling_link_to_a_missing_folder make_dangling_link still_dangling_link
run_case read_only_folder make_read_only_folder unchanged_unless_root

# The round trip at each scale factor, in the display's own pixels.
for factor in 1 1.5 2; do
  config="$work/scale-$factor"
  mkdir -p "$config/Quillane32"
  placement 20 20 420 320 >"$config/Quillane32/Quillane32.ini"
  export QT_SCALE_FACTOR=$factor
  start_browser "$config"
  expected=$(awk -v f="$factor" 'BEGIN { printf "%dx%d", 400 * f, 300 * f }')
  wait_for_size "$expected" || fail "factor $factor: stored 400x300 shows as $(window_size), not $expected"
  closed=$(awk -v f="$factor" 'BEGIN { printf "%dx%d", 600 * f, 400 * f }')
  xdotool windowsize "$window" "${closed%x*}" "${closed#*x}"
  wait_for_size "$closed" || fail "factor $factor: the window did not take $closed"
  exit_browser
  ini="$config/Quillane32/Quillane32.ini"
  left=$(sed -n 's/^Left=//p' "$ini") right=$(sed -n 's/^Right=//p' "$ini")
  top=$(sed -n 's/^Top=//p' "$ini") bottom=$(sed -n 's/^Bottom=//p' "$ini")
  [ $((right - left))x$((bottom - top)) = 600x400 ] ||
    fail "factor $factor: closed at $closed, stored as $((right - left))x$((bottom - top))"
  start_browser "$config"
  wait_for_size "$closed" || fail "factor $factor: closed at $closed, came back at $(window_size)"
  exit_browser
  unset QT_SCALE_FACTOR
  echo "factor $factor: closed at $closed, stored 600x400, came back at $closed"
done
echo PASS
