# Sourced by the scripts that run the browser without a display of their own.
#
#   start_virtual_display WIDTHxHEIGHT LOG
#
# starts Xvfb on a display number the server picks itself (so runs side by side never meet),
# exports DISPLAY for it, and has Qt programs started afterwards use it. The server's process id
# is left in VIRTUAL_DISPLAY_PID for the caller to end. Returns 1 when no server came up within
# 20 seconds; its output is in LOG.
start_virtual_display() {
    local size=$1 log=$2 number fd
    # Xvfb writes the number it chose to this pipe once it accepts connections. -noreset: a run
    # that starts and closes the browser many times must not meet the server resetting between
    # two clients.
    exec {fd}<> <(:)
    Xvfb -displayfd "$fd" -screen 0 "${size}x24" -nolisten tcp -noreset > "$log" 2>&1 &
    VIRTUAL_DISPLAY_PID=$!
    read -r -t 20 number <&"$fd" || number=""
    exec {fd}<&-
    [ -n "$number" ] || return 1
    export DISPLAY=":$number"
    export QT_QPA_PLATFORM=xcb
    unset WAYLAND_DISPLAY
}

# Ends the server start_virtual_display started, if any, and waits for it, so that no finished
# server is left behind as a zombie.
stop_virtual_display() {
    [ -n "${VIRTUAL_DISPLAY_PID:-}" ] || return 0
    kill "$VIRTUAL_DISPLAY_PID" 2> /dev/null || true
    wait "$VIRTUAL_DISPLAY_PID" 2> /dev/null || true
    VIRTUAL_DISPLAY_PID=""
}
