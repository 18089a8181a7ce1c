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
source "$(dirname "$0")/../support/e2e.sh"

e2e_begin settings-e2e
screen_width=1280 screen_height=1024
e2e_display "${screen_width}x${screen_height}" || fail "Xvfb did not start"

# The window's size on the display, "WIDTHxHEIGHT", and its position "X,Y".
window_size() { xdotool getwindowgeometry "$BROWSER_WINDOW" | sed -n 's/.*Geometry: //p'; }
window_position() { xdotool getwindowgeometry "$BROWSER_WINDOW" | sed -n 's/.*Position: \([-0-9]*,[-0-9]*\).*/\1/p'; }

# Waits until the window has size $1 (a resize reaches the window asynchronously).
has_size() { [ "$(window_size)" = "$1" ]; }
wait_for_size() { poll 30 has_size "$1"; }

placement() {
  printf '[Quillane32]\nStatus=1\nLeft=%s\nTop=%s\nRight=%s\nBottom=%s\n' "$@"
}

# One hostile case: name, how to make the path (a function of the path), what to check after.
run_case() {
  local name=$1 make=$2 check=$3
  local config="$WORK/$name"
  local ini="$config/Quillane32/Quillane32.ini"
  mkdir -p "$config/Quillane32"
  "$make" "$ini"
  browser_start "$binary" "$config"
  local size position
  size=$(window_size) position=$(window_position)
  local width=${size%x*} height=${size#*x} x=${position%,*} y=${position#*,}
  [ "$width" -le "$screen_width" ] && [ "$height" -le "$screen_height" ] ||
    fail "$name: window of $size on a ${screen_width}x${screen_height} screen"
  [ "$x" -le $((screen_width - 32)) ] && [ "$y" -le $((screen_height - 32)) ] ||
    fail "$name: window at $position"
  browser_exit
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
  config="$WORK/scale-$factor"
  mkdir -p "$config/Quillane32"
  placement 20 20 420 320 >"$config/Quillane32/Quillane32.ini"
  export QT_SCALE_FACTOR=$factor
  browser_start "$binary" "$config"
  expected=$(awk -v f="$factor" 'BEGIN { printf "%dx%d", 400 * f, 300 * f }')
  wait_for_size "$expected" || fail "factor $factor: stored 400x300 shows as $(window_size), not $expected"
  closed=$(awk -v f="$factor" 'BEGIN { printf "%dx%d", 600 * f, 400 * f }')
  xdotool windowsize "$BROWSER_WINDOW" "${closed%x*}" "${closed#*x}"
  wait_for_size "$closed" || fail "factor $factor: the window did not take $closed"
  browser_exit
  ini="$config/Quillane32/Quillane32.ini"
  left=$(sed -n 's/^Left=//p' "$ini") right=$(sed -n 's/^Right=//p' "$ini")
  top=$(sed -n 's/^Top=//p' "$ini") bottom=$(sed -n 's/^Bottom=//p' "$ini")
  [ $((right - left))x$((bottom - top)) = 600x400 ] ||
    fail "factor $factor: closed at $closed, stored as $((right - left))x$((bottom - top))"
  browser_start "$binary" "$config"
  wait_for_size "$closed" || fail "factor $factor: closed at $closed, came back at $(window_size)"
  browser_exit
  unset QT_SCALE_FACTOR
  echo "factor $factor: closed at $closed, stored 600x400, came back at $closed"
done
echo PASS
