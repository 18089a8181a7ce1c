#!/usr/bin/env bash
# Installs what is missing, builds the browser (Release, in build/) and starts it. On a machine
# without a display it runs on a virtual display (Xvfb) instead: it waits until the window has
# painted, saves a screenshot, prints its path and ends.
set -euo pipefail
cd "$(dirname "$0")"

bash tools/install-deps.sh

build=build
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target quillane32 -j "$(nproc)"
browser="$PWD/$build/bin/quillane32"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$browser" "$@"
fi

source tools/virtual_display.sh
work=$(mktemp -d)
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  stop_virtual_display
  rm -rf "$work"
}
trap cleanup EXIT

if ! start_virtual_display 1280x1024 "$work/xvfb.log"; then
  echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2
  exit 1
fi

"$browser" "$@" >"$work/browser.log" 2>&1 &
app_pid=$!

# Wait for the window, then until the screen shows it painted (more than a few colours).
for _ in $(seq 1 100); do
  xdotool search --name '^Quillane32$' >/dev/null 2>&1 && break
  if ! kill -0 "$app_pid" 2>/dev/null; then
    echo "The browser ended: $(cat "$work/browser.log")" >&2
    exit 1
  fi
  sleep 0.2
done
mkdir -p "$build/screenshots"
shot="$PWD/$build/screenshots/quillane32.png"
colours=0
for _ in $(seq 1 50); do
  import -window root "$shot" 2>/dev/null || true
  colours=$(identify -format '%k' "$shot" 2>/dev/null || echo 0)
  [ "$colours" -gt 8 ] && break
  sleep 0.2
done
if [ "$colours" -le 8 ]; then
  echo "The window did not paint." >&2
  exit 1
fi
echo "$shot"
