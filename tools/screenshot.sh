#!/usr/bin/env bash
# Makes docs/main-window.png: runs the built program on an Xvfb server of its own, draws a small
# technical drawing with real pointer events from xdotool and takes a picture of the main window.
#
#     tools/screenshot.sh [build folder]      (default: build-release, the build ./run.sh starts;
#                                              it is configured and built first)
#
# It stops only the processes it started and removes its temporary folder.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tools/setup.sh
source tools/setup.sh build test
build=${1:-build-release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target velmora >/dev/null
program=$build/app/velmora
out=docs/main-window.png

# shellcheck source=tools/own_x_server.sh
source tools/own_x_server.sh
tmp=$x_work
start_x_server

mkdir -m 700 "$tmp/runtime"
# State and settings folders of its own: the drawing each run leaves unsaved when it is stopped
# would otherwise be offered back to the next run, and to the user's own.
env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u QT_SCALE_FACTOR XDG_RUNTIME_DIR="$tmp/runtime" \
    XDG_STATE_HOME="$tmp/state" XDG_CONFIG_HOME="$tmp/config" \
    "$program" >"$tmp/velmora.log" 2>&1 &
pids+=($!)

visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1; }
found() { [ -n "$(visible "$1")" ]; }

wait_until found '^start for VELMORA$'
start=$(visible '^start for VELMORA$')
eval "$(xdotool getwindowgeometry --shell "$start")"
move_to $((X + 175)) $((Y + 210)) # OK
xdotool "${move[@]}" click 1

# The main window is the one of that title as wide as the drawing; the drawing lies at its
# bottom, under the menu bar.
main_window() {
    local id
    for id in $(xdotool search --onlyvisible --name '^VELMORA$' 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$id")"
        if [ "$WIDTH" -eq 492 ]; then
            main=$id
            return 0
        fi
    done
    return 1
}
wait_until main_window
eval "$(xdotool getwindowgeometry --shell "$main")"
ox=$X
oy=$((Y + HEIGHT - 371))

# Points are given in drawing coordinates. The program takes the events in the order sent, so
# nothing waits between them.
drag() {
    local args=()
    move_to "$((ox + $1))" "$((oy + $2))"
    args+=("${move[@]}" mousedown 1)
    move_to "$((ox + ($1 + $3) / 2))" "$((oy + ($2 + $4) / 2))"
    args+=("${move[@]}")
    move_to "$((ox + $3))" "$((oy + $4))"
    args+=("${move[@]}" mouseup 1)
    xdotool "${args[@]}"
}
click() {
    move_to "$((ox + $1))" "$((oy + $2))"
    xdotool "${move[@]}" click 1
}
tool() { # LINE HV-LINE CIRCLE ERASE COPY INPUT are buttons 0 to 5, 53 pixels apart
    click $(($1 * 53 + 26)) 17
}
strokes_step() { click 250 44; } # the spin button's upper arrow
style_step() { click 250 56; }   # its lower arrow

# A plate with a bored hole, its centre lines, four fixing holes and a bracket beside it.
tool 0
drag 60 110 300 110
drag 300 110 300 300
drag 300 300 60 300
drag 60 300 60 110

tool 2
drag 180 205 230 205

style_step
style_step
style_step # dash-dot
tool 0
drag 110 205 250 205
drag 180 130 180 280
style_step
style_step # solid black again

strokes_step
strokes_step # 11 strokes, three pixels thick
tool 2
drag 85 135 95 135
drag 275 135 285 135
drag 85 275 95 275
drag 275 275 285 275

tool 1
drag 340 300 460 300
drag 340 300 340 140
drag 340 140 370 140

# The program takes the events in order, so once the far end of the last stroke shows, so does
# everything drawn before it.
drawn() {
    import -window "$main" -strip "png:$tmp/shot.png" &&
        [ "$(convert "$tmp/shot.png" -format "%[hex:u.p{369,$((HEIGHT - 371 + 140))}]" info:)" = 000000 ]
}
wait_until drawn
mkdir -p docs
cp "$tmp/shot.png" "$out"
echo "wrote $out"
