#!/usr/bin/env bash
# VELMORA beside two raster paint programs from Debian, KolourPaint and mtPaint, doing the same work
# under an Xvfb server of its own, as a user does it with the mouse and the keyboard (xdotool):
# open a white 492 × 371 PNG, draw the same 100 strokes with the line tool, undo them all, save the
# PNG over the file it was opened from, quit (the saved file must be white again, or the run fails). Each program runs the work N times (default 5), the
# programs in turn; prints the medians and VELMORA's ratio to each.
#
#     bench/peers.sh [runs [strokes]]      (default 5 runs of 100 strokes; 0 strokes: open, save
#                                           and quit alone, what the work costs without drawing)
#
# Measured for each run:
#   processor time: user + system time of the program and of every process it started and waited
#     for, from its exec to its end (the rusage of a bash subshell that starts the program and waits
#     for it, read with `times`, 1 ms resolution). Not counted: the X server's work for the program,
#     and any helper a program would leave running on its own (none does here: every program runs
#     without a session bus, so no D-Bus service is started on its behalf; KolourPaint starts no
#     kdeinit or kded then).
#   wall time: exec to the program's end, the whole work.
#   start-up: exec to the program's first window mapped, and exec to its window showing the file's
#     name (for VELMORA through its start window's OK, pressed at once). The windows are looked for
#     every 10 ms, so each is late by up to about 10 ms plus one xdotool call.
#
# Needs kolourpaint and mtpaint, which it installs when missing (apt-get, through sudo when not
# root). They are not in tools/setup.sh: neither ./test.sh nor ./run.sh needs them, only this bench.
# Every program runs with home, config, state, data, cache and runtime folders of its own, kept over
# its runs as a user's are and removed at the end; it stops only the processes it started.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tools/setup.sh
source tools/setup.sh build test
runs=${1:-5}
count=${2:-100}
[[ $runs =~ ^[1-9][0-9]*$ && $count =~ ^(0|[1-9][0-9]*)$ ]] || {
    echo "usage: bench/peers.sh [runs [strokes]]   (whole numbers; default 5 runs of 100 strokes)" >&2
    exit 2
}

peers=(kolourpaint mtpaint)
missing=()
for p in "${peers[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "Need root or sudo to install: ${missing[*]}" >&2; exit 1; }
        sudo=(sudo)
    fi
    apt=(apt-get -o DPkg::Lock::Timeout=300)
    "${sudo[@]}" "${apt[@]}" update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-release --target velmora >/dev/null
velmora=$PWD/build-release/app/velmora

# Every wait checks every 10 ms, and gives up after 60 s, which only a broken run reaches.
wait_every=0.01
wait_within=60
# shellcheck source=tools/own_x_server.sh
source tools/own_x_server.sh
work=$x_work
start_x_server

now_us() { echo "${EPOCHREALTIME/./}"; }

# The white picture every run opens, a fresh copy each time.
convert -size 492x371 xc:white PNG24:"$work/white.png"

# The strokes, in drawing coordinates, the same for every program: from a fixed seed, each at
# least 20 pixels long, below VELMORA's tool bar and control row, which lie over the drawing's top.
strokes=()
seed=12345
next() {
    seed=$(((seed * 1103515245 + 12345) % 2147483648))
    value=$((seed / 65536 % $1))
}
while ((${#strokes[@]} < 4 * count)); do
    next 482 && x1=$((5 + value))
    next 286 && y1=$((80 + value))
    next 482 && x2=$((5 + value))
    next 286 && y2=$((80 + value))
    (((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1) >= 400)) && strokes+=("$x1" "$y1" "$x2" "$y2")
done

title() { xdotool getwindowname "$1" 2>/dev/null; }
# The first mapped window of the process, in $found.
mapped() { found=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n1) && [ -n "$found" ]; }
# A mapped window whose title holds the text, in $found.
titled() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
        [[ $(title "$id") == *"$2"* ]] && { found=$id; return 0; }
    done
    return 1
}
title_is() { [ "$(title "$1")" = "$2" ]; }
title_is_not() { [ "$(title "$1")" != "$2" ]; }
# The file was written anew and whole: its time changed and it ends with PNG's last chunk. mtPaint
# writes in place, so its file changes as soon as its save begins.
saved() { [ "$(stat -c %y "$1")" != "$2" ] && [ "$(tail -c 12 "$1" | od -An -tx1 | tr -d ' \n')" = 0000000049454e44ae426082 ]; }
pixel() { import -window root -crop "1x1+$1+$2" -depth 8 -format '%[hex:u.p{0,0}]' info: 2>/dev/null; }
drawn_at() { local p; p=$(pixel "$1" "$2") && [ -n "$p" ] && [ "$p" != FFFFFF ]; }

# The drawing's top left on the screen, in $ox $oy, for a program that shows it whole with a
# border: the one place where 371 rows each hold a white run of exactly 492 pixels from the same x.
find_drawing() {
    local at
    at=$(import -window "$1" -depth 8 ppm:- 2>/dev/null | python3 -c '
import sys
data = sys.stdin.buffer.read()
fields, pos = [], 0
while len(fields) < 4:
    while data[pos:pos + 1].isspace():
        pos += 1
    end = pos
    while not data[end:end + 1].isspace():
        end += 1
    fields.append(data[pos:end])
    pos = end
pos += 1
width, height = int(fields[1]), int(fields[2])
white = b"\xff\xff\xff" * 492
def run_at(y):
    row = data[pos + y * width * 3:pos + (y + 1) * width * 3]
    x = row.find(white)
    while x >= 0:
        if x % 3 == 0:
            left = x == 0 or row[x - 3:x] != b"\xff\xff\xff"
            right = x + 1476 >= len(row) or row[x + 1476:x + 1479] != b"\xff\xff\xff"
            if left and right:
                return x // 3
        x = row.find(white, x + 1)
    return -1
for y in range(height - 370):
    x = run_at(y)
    if x >= 0 and all(run_at(y + i) == x for i in range(1, 371)):
        print(x, y)
        break
') && [ -n "$at" ] || return 1
    eval "$(xdotool getwindowgeometry --shell "$1")"
    ox=$((X + ${at% *}))
    oy=$((Y + ${at#* }))
}

# Starts the program with folders of its own, through a subshell that waits for it and then writes
# its children's rusage (`times`) and the program's exit status. Sets pid, shell and t0.
launch() {
    local dir=$work/$1
    shift
    mkdir -p "$dir"/{home,config,state,data,cache}
    mkdir -p "$dir/runtime"
    chmod 700 "$dir/runtime"
    rm -f "$dir/pid" "$dir/times" "$dir/status"
    t0=$(now_us)
    (
        env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u QT_SCALE_FACTOR -u SESSION_MANAGER \
            DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/runtime/no-bus" NO_AT_BRIDGE=1 \
            HOME="$dir/home" XDG_CONFIG_HOME="$dir/config" XDG_STATE_HOME="$dir/state" \
            XDG_DATA_HOME="$dir/data" XDG_CACHE_HOME="$dir/cache" XDG_RUNTIME_DIR="$dir/runtime" \
            "$@" >>"$dir/log" 2>&1 &
        echo $! >"$dir/pid"
        if wait $!; then status=0; else status=$?; fi
        times >"$dir/times"
        echo "$status" >"$dir/status"
    ) &
    shell=$!
    pids+=("$shell")
    wait_until test -s "$dir/pid"
    pid=$(cat "$dir/pid")
    pids+=("$pid")
}

# Processor time in µs from the second line of `times` ("0m1.234s 0m0.056s"): user + system.
rusage_us() {
    awk 'NR == 2 {
        total = 0
        for (i = 1; i <= 2; i++) { split($i, p, "m"); sub("s", "", p[2]); total += p[1] * 60 + p[2] }
        printf "%d\n", total * 1000000 + 0.5
    }' "$1"
}

# One run of one program. Each program's part: how it is started, how its window and drawing are
# found, how its line tool is chosen, and what a stroke needs besides the drag.
run() {
    local name=$1 file=$work/$1/white.png t_first t_open t_ready t_drawn t_undone t_saved t_end id clean stamp
    mkdir -p "$work/$name"
    cp "$work/white.png" "$file"
    case $name in
    velmora) launch "$name" "$velmora" "$file" ;;
    kolourpaint) launch "$name" kolourpaint "$file" ;;
    mtpaint) launch "$name" mtpaint "$file" ;;
    esac
    wait_until mapped "$pid"
    t_first=$(now_us)
    if [ "$name" = velmora ]; then
        eval "$(xdotool getwindowgeometry --shell "$found")"
        move_to $((X + 175)) $((Y + 210)) # the start window's OK
        xdotool "${move[@]}" mousedown 1 mouseup 1 # not click, which waits 100 ms after it
    fi
    wait_until titled "$pid" white.png
    t_open=$(now_us)
    id=$found
    clean=$(title "$id")
    case $name in
    velmora)
        # The drawing lies at the window's bottom, under the menu bar, as wide as the window.
        eval "$(xdotool getwindowgeometry --shell "$id")"
        ox=$X oy=$((Y + HEIGHT - 371))
        ;;
    *)
        # Both first open a window too small for the whole drawing; there is no window manager, so
        # the size is set straight, when it is not that already.
        eval "$(xdotool getwindowgeometry --shell "$id")"
        if [ "$WIDTH" -ne 860 ] || [ "$HEIGHT" -ne 640 ]; then
            xdotool windowsize --sync "$id" 860 640
        fi
        wait_until find_drawing "$id"
        ;;
    esac
    # No window manager gives the window the keyboard; the keys go to the focused window.
    xdotool windowfocus --sync "$id"
    # The line tool: VELMORA's key 1 (LINE), KolourPaint's L, mtPaint's D.
    case $name in
    velmora) xdotool key --delay 0 1 ;;
    kolourpaint) xdotool key --delay 0 l ;;
    mtpaint) xdotool key --delay 0 d ;;
    esac

    # Each stroke is a drag: press, a move half-way, a move to the end, release. mtPaint's line
    # tool draws from the last point to each press and goes on from there until the right button,
    # so there a left click at the end draws the line and a right click ends it.
    local args=() i x1 y1 x2 y2
    for ((i = 0; i < 4 * count; i += 4)); do
        x1=$((ox + strokes[i])) y1=$((oy + strokes[i + 1]))
        x2=$((ox + strokes[i + 2])) y2=$((oy + strokes[i + 3]))
        move_to "$x1" "$y1"
        args+=("${move[@]}" mousedown 1)
        move_to $(((x1 + x2) / 2)) $(((y1 + y2) / 2))
        args+=("${move[@]}")
        move_to "$x2" "$y2"
        args+=("${move[@]}" mouseup 1)
        [ "$name" = mtpaint ] && args+=(mousedown 1 mouseup 1 mousedown 3 mouseup 3)
    done
    t_ready=$(now_us)
    if ((count)); then
        xdotool "${args[@]}"
        # Every program takes the events in the order sent: once the end of the last stroke shows,
        # so does every stroke before it.
        wait_until drawn_at "$x2" "$y2"
    fi
    t_drawn=$(now_us)

    local undo=()
    for ((i = 0; i < count; i++)); do undo+=(ctrl+z); done
    if ((count)); then xdotool key --delay 0 "${undo[@]}"; fi
    # Each shows the title it had when the file opened again only when it is back at the state it
    # opened, after the last undo.
    wait_until title_is "$id" "$clean"
    t_undone=$(now_us)

    stamp=$(stat -c %y "$file")
    xdotool key --delay 0 ctrl+s
    wait_until saved "$file" "$stamp"
    t_saved=$(now_us)
    xdotool key --delay 0 ctrl+q
    wait_until test -s "$work/$name/status"
    t_end=$(now_us)

    local status
    status=$(cat "$work/$name/status")
    wait "$shell" || true
    pids=("${pids[0]}") # the server: the run's processes have ended
    [ "$status" = 0 ] || { echo "$name ended with status $status" >&2; exit 1; }
    # The saved file must be the white picture again: every stroke undone, none lost.
    local seen
    seen=$(convert "$file" -alpha off -format '%w %h %k %[hex:u.p{0,0}]' info:)
    [ "$seen" = "492 371 1 FFFFFF" ] || { echo "$name saved '$seen', not a white 492 × 371 picture" >&2; exit 1; }
    echo "$(rusage_us "$work/$name/times") $((t_end - t0)) $((t_first - t0)) $((t_open - t0)) $((t_drawn - t_ready)) $((t_undone - t_drawn)) $((t_saved - t_undone)) $((t_end - t_saved))" >>"$work/$name.results"
    printf '.' >&2
}

load=$(cut -d' ' -f1-3 /proc/loadavg)
for _ in $(seq "$runs"); do
    run velmora
    run kolourpaint
    run mtpaint
done
echo >&2

median() { sort -n | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
column_median() { awk -v c="$2" '{print $c}' "$work/$1.results" | median; }
version() { dpkg-query -W -f='${Version}' "$1"; }

printf '\n%-46s %11s %11s %11s %15s %11s\n' "median of $runs runs, $count strokes, ms" VELMORA KolourPaint mtPaint "÷ KolourPaint" "÷ mtPaint"
row() {
    local v k m
    v=$(column_median velmora "$2")
    k=$(column_median kolourpaint "$2")
    m=$(column_median mtpaint "$2")
    awk -v name="$1" -v v="$v" -v k="$k" -v m="$m" \
        'function ratio(a, b) { return b > 0 ? sprintf("%.2f", a / b) : "-" }
         BEGIN { printf "%-46s %11.1f %11.1f %11.1f %14s %10s\n", name, v / 1000, k / 1000, m / 1000, ratio(v, k), ratio(v, m) }'
}
row "processor time, user + system" 1
row "wall time of the whole work" 2
row "exec to the first window mapped" 3
row "exec to the file's window (VELMORA: with OK)" 4
row "  strokes, sent to the last one shown" 5
row "  undos, sent to the title back" 6
row "  save, Ctrl+S to the file written" 7
row "  quit, Ctrl+Q to the process ended" 8
echo "KolourPaint $(version kolourpaint), mtPaint $(version mtpaint); cores: $(nproc), load average at the start: $load"
