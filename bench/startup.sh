#!/usr/bin/env bash
# Start-up and memory of VELMORA beside a bare Qt program of the same shape (a start window with OK
# opening a window with a menu bar, a six-button tool bar and a 492 × 371 image), under Xvfb, over
# 10 runs each, alternating. Prints the medians and the ratio VELMORA / bare, and beside them the
# bare program given the start window's labels too, which tells what their text costs.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh build test
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-release --target velmora bare_qt_program >/dev/null
runs=${RUNS:-10}

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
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

now() { date +%s%N; }
# Waits until a visible window has the caption; prints its id. It asks without pause, for the
# time of the first answer is what is measured.
wait_for() {
    local id end
    end=$(deadline)
    while ((SECONDS < end)); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) && [ -n "$id" ] && { echo "$id"; return; }
    done
    echo "no window '$1'" >&2
    return 1
}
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

# One run: program, start caption, main caption. Appends "start_ms ok_ms peak_kib" to the results.
measure() {
    local program=$1 start_caption=$2 main_caption=$3 out=$4 t0 t1 t2 t3 id pid
    t0=$(now)
    $program & # split on purpose: the program and its arguments
    pid=$!
    pids+=("$pid")
    id=$(wait_for "$start_caption")
    t1=$(now)
    xdotool mousemove --window "$id" 175 210 click 1
    t2=$(now)
    id=$(wait_for "$main_caption")
    t3=$(now)
    wait_painted "$id"
    local peak
    peak=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "$(((t1 - t0) / 1000)) $(((t3 - t2) / 1000)) $peak" >>"$out"
}

for _ in $(seq "$runs"); do
    measure build-release/app/velmora '^start for VELMORA$' '^VELMORA$' "$work/velmora"
    measure build-release/bench/bare_qt_program '^bare start$' '^bare main$' "$work/bare"
    measure "build-release/bench/bare_qt_program --start-text" '^bare start$' '^bare main$' "$work/text"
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
row "exec to the start window mapped" 1 1000 ms
row "OK to the main window mapped" 2 1000 ms
row "peak resident memory, main window shown" 3 1024 MiB
echo "cores: $(nproc)"
