# shellcheck shell=bash
# What a script shares that runs programs on an X server of its own (tools/screenshot.sh,
# bench/peers.sh), sourced once it has built what it runs:
# - x_work, a temporary folder, removed on exit;
# - pids, the processes it started, each stopped and waited for on exit;
# - wait_until COMMAND…, which checks COMMAND every wait_every seconds (0.1 unless set) and gives
#   up after wait_within seconds (30 unless set), which only a broken run ever reaches;
# - start_x_server, an Xvfb of 1280 × 1024 at 96 dpi on a display it picks, exported as DISPLAY;
# - move_to X Y, which sets move to the xdotool arguments that move the pointer there and wait
#   until it is there: none when it is there already, where xdotool would wait for a motion that
#   never comes.

x_work=$(mktemp -d)
pids=()
x_cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$x_work"
}
trap x_cleanup EXIT

wait_until() {
    local deadline=$((SECONDS + ${wait_within:-30}))
    until "$@"; do
        ((SECONDS < deadline)) || { echo "gave up waiting for: $*" >&2; return 1; }
        sleep "${wait_every:-0.1}"
    done
}

start_x_server() {
    # The server picks a free display and writes its number to fd 3 once it takes connections.
    # -noreset: without it the server resets whenever its last client leaves.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset 3>"$x_work/display" \
        2>"$x_work/xvfb.log" &
    pids+=($!)
    wait_until test -s "$x_work/display"
    DISPLAY=:$(head -n1 "$x_work/display")
    export DISPLAY
}

# move is read by the script that sources this.
# shellcheck disable=SC2034
move=()
# shellcheck disable=SC2034
move_to() {
    # Where the pointer is, asked of the server the first time.
    [ -n "${pointer_X:-}" ] || eval "$(xdotool getmouselocation --shell | sed 's/^/pointer_/')"
    move=()
    if [ "$1" -ne "$pointer_X" ] || [ "$2" -ne "$pointer_Y" ]; then
        move=(mousemove --sync "$1" "$2")
        pointer_X=$1 pointer_Y=$2
    fi
}
