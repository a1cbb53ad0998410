#!/usr/bin/env bash
# Start-up and memory of VELMORA beside a bare Qt program of the same shape (a start window with OK
# opening a window with a menu bar, a six-button tool bar and a 492 × 371 image), under Xvfb, over
# 10 runs each, alternating. Prints the medians and the ratio VELMORA / bare, and beside them the
# bare program given the start window's labels too, which tells what their text costs.
#
# The times come from the X server's own events, taken by bench/startup_waiter: a window is mapped
# at its MapNotify and drawn at its first DamageNotify; OK is clicked through XTEST as soon as the
# start window is drawn, and the main window's times run from that click.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh build test bench
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-release --target velmora bare_qt_program startup_waiter >/dev/null
runs=${RUNS:-10}

work=$(mktemp -d)
pids=()
running= # the program being measured
cleanup() {
    for pid in "${pids[@]}" ${running:+"$running"}; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# Every wait below ends as soon as what it waits for is there; the 30 s deadline only ends a broken
# run.
deadline() { echo $((SECONDS + 30)); }

# The server writes its display number to fd 3 once it takes connections. -noreset: without it,
# each program's exit resets the server, and the next program may fail to connect.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
pids+=($!)
end=$(deadline)
until [ -s "$work/display" ]; do
    ((SECONDS < end)) || { echo "Xvfb named no display" >&2; exit 1; }
    sleep 0.05
done
DISPLAY=":$(cat "$work/display")"
export DISPLAY
unset QT_QPA_PLATFORM
# A user of its own, with no recent file listed; each run gets a new state folder (below), so that
# it finds no journal left by the run before (a program ended by a signal leaves its journal) and
# starts as a first start does.
export XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config"

# Waits until the window is painted: the bottom right of the drawing, white in both programs, is
# white on the screen.
wait_painted() {
    local end WIDTH HEIGHT
    end=$(deadline)
    eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(WIDTH|HEIGHT)=')"
    until [ "$(import -window "$1" -crop "1x1+$((WIDTH - 10))+$((HEIGHT - 10))" -depth 8 -format '%[hex:u.p{0,0}]' info: 2>/dev/null)" = FFFFFF ]; do
        ((SECONDS < end)) || { echo "window $1 never painted" >&2; return 1; }
        sleep 0.05
    done
}

# One run: program, then where to append "start_mapped start_drawn ok_mapped ok_drawn peak_kib".
measure() {
    local program=$1 out=$2 times pid id
    rm -rf "$XDG_STATE_HOME"
    # split on purpose: the program and its arguments
    { read -r times && read -r pid id; } < <(build-release/bench/startup_waiter 175 210 $program)
    running=$pid
    wait_painted "$id"
    local peak
    peak=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
    kill "$pid"
    # The program is the waiter's child, not this shell's: it is gone when its entry is, or a zombie.
    local end
    end=$(deadline)
    while [ -e "/proc/$pid" ] && ! grep -q '^State:.*Z' "/proc/$pid/status" 2>/dev/null; do
        ((SECONDS < end)) || { echo "program $pid did not end" >&2; return 1; }
        sleep 0.05
    done
    running=
    echo "$times $peak" >>"$out"
}

for _ in $(seq "$runs"); do
    measure build-release/app/velmora "$work/velmora"
    measure build-release/bench/bare_qt_program "$work/bare"
    measure "build-release/bench/bare_qt_program --start-text" "$work/text"
done

median() { sort -n | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
column_median() { awk -v c="$2" '{print $c}' "$1" | median; }

printf '\n%-40s %12s %12s %8s %22s\n' "median of $runs runs" VELMORA bare ratio "bare with start text"
row() {
    local v b t
    v=$(column_median "$work/velmora" "$2")
    b=$(column_median "$work/bare" "$2")
    t=$(column_median "$work/text" "$2")
    awk -v name="$1" -v v="$v" -v b="$b" -v t="$t" -v unit="$3" -v label="$4" \
        'BEGIN { printf "%-40s %9.1f %s %9.1f %s %8.2f %19.1f %s\n", name, v / unit, label, b / unit, label, v / b, t / unit, label }'
}
row "exec to the start window mapped" 1 1 ms
row "exec to the start window drawn" 2 1 ms
row "OK to the main window mapped" 3 1 ms
row "OK to the main window drawn" 4 1 ms
row "peak resident memory, main window shown" 5 1024 MiB
echo "cores: $(nproc)"
