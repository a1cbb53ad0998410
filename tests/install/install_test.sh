#!/usr/bin/env bash
# Installs the built program into a temporary prefix and checks what a desktop gets from it: the
# desktop entry, metainfo and icons, valid and in place; the installed program, started on an Xvfb
# of its own, shows its start window with its icon, the icon theme's where the theme has one, on
# OK opens the picture named on its command line, gives its windows the class the desktop entry
# names, ends a desktop's launch feedback, and on Wayland gives its windows the desktop entry's
# name as their app id; and cpack makes a Debian package that depends on Qt and on the font of the
# Japanese captions. What lintian says of the package, package_test.sh checks.
# Usage: install_test.sh <build folder>
set -euo pipefail
build=$1
timeout_s=60 # a deadline only: every wait ends as soon as what it waits for is there

source "$(dirname "$0")/scratch.sh"
prefix=$tmp/root/usr
xvfb='' weston='' xev='' program='' # what the test started, and has to end
cleanup() {
    local pid
    for pid in $program $xev $weston $xvfb; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    put_back_manifest
}
trap cleanup EXIT

# Runs a command, showing its output only when it fails.
quietly() {
    "$@" >"$tmp/out" 2>&1 || { cat "$tmp/out" >&2; fail "$*"; }
}

# Waits until the command succeeds; fails with the message at the deadline.
wait_for() {
    local message=$1 end=$((SECONDS + timeout_s))
    shift
    until "$@" >/dev/null 2>&1; do
        if ((SECONDS >= end)); then
            [ ! -e "$tmp/velmora.log" ] || cat "$tmp/velmora.log" >&2
            fail "$message"
        fi
        sleep 0.1
    done
}

for tool in desktop-file-validate appstreamcli Xvfb xdotool xprop import convert file weston cpack dpkg-deb dpkg-shlibdeps; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (tools/setup.sh installs it)"
done

echo "== cmake --install"
quietly cmake --install "$build" --prefix "$prefix"
id=org.velmora.velmora
for path in bin/velmora share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
    share/icons/hicolor/scalable/apps/$id.svg share/doc/velmora/copyright share/doc/velmora/changelog.Debian.gz \
    share/man/man1/velmora.1.gz; do
    [ -f "$prefix/$path" ] || fail "$path is not installed"
done
[ -x "$prefix/bin/velmora" ] || fail "bin/velmora is not executable"
icon_sizes=(16 22 32 48 64 128 256)
for size in "${icon_sizes[@]}"; do
    png=share/icons/hicolor/${size}x${size}/apps/$id.png
    [ -f "$prefix/$png" ] || fail "$png is not installed"
    [[ $(file -b "$prefix/$png") == "PNG image data, $size x $size"* ]] || fail "$png is no $size px PNG"
done
[[ $(file -b "$prefix/share/icons/hicolor/scalable/apps/$id.svg") == SVG* ]] || fail "the scalable icon is no SVG"
grep -q '^License: Expat$' "$prefix/share/doc/velmora/copyright" || fail "the copyright file names no MIT (Expat) licence"

echo "== desktop-file-validate, appstreamcli validate"
quietly desktop-file-validate "$prefix/share/applications/$id.desktop"
# Both fail on errors and warnings, not on notes; the tree's check also finds the desktop entry the
# metainfo launches.
quietly appstreamcli validate --no-net --explain "$prefix/share/metainfo/$id.metainfo.xml"
quietly appstreamcli validate-tree --no-net --explain "$tmp/root"

echo "== the desktop entry in Japanese, the manual page's files and environment"
entry=$prefix/share/applications/$id.desktop
[ "$(sed -n 's/^Name\[ja\]=//p' "$entry")" = VELMORA ] || fail "the desktop entry's Name[ja] is not VELMORA"
for key in GenericName Comment; do
    # Japanese: some of it beyond ASCII.
    LC_ALL=C.UTF-8 grep -qP '[^\x00-\x7f]' <<<"$(sed -n "s/^$key\[ja\]=//p" "$entry")" ||
        fail "the desktop entry has no Japanese $key[ja]"
done
manual=$(zcat "$prefix/share/man/man1/velmora.1.gz")
for section in ENVIRONMENT FILES; do
    grep -qx "\.SH $section" <<<"$manual" || fail "the manual page has no $section section"
done
for named in XDG_STATE_HOME XDG_CONFIG_HOME XDG_DATA_HOME '$XDG_STATE_HOME/velmora/' \
    '$XDG_CONFIG_HOME/velmora/velmora.conf' '$XDG_DATA_HOME/Trash/'; do
    grep -qF -- "$named" <<<"$manual" || fail "the manual page does not name $named"
done

echo "== the installed program on Xvfb"
# -displayfd: the server takes a free display and names it once it takes connections.
# -noreset: the server stays as it is when its last client, the first program, leaves.
mkfifo "$tmp/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
read -r -t "$timeout_s" display <"$tmp/display" || true
[ -n "${display:-}" ] || { cat "$tmp/xvfb.log" >&2; fail "Xvfb named no display"; }
export DISPLAY=:$display
mkdir -m 700 "$tmp/runtime" "$tmp/home"

# Launches the installed program in the background, with the environment given (NAME=value …)
# before its arguments; its log goes to velmora.log. Nothing sends it elsewhere than the test's
# display, and all it writes stays in the temporary folder. It is killed, not closed, so
# LeakSanitizer has nothing to say; detect_leaks=0 makes sure.
launch_program() {
    env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS \
        -u QT_ENABLE_HIGHDPI_SCALING -u QT_AUTO_SCREEN_SCALE_FACTOR \
        HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/runtime" XDG_CONFIG_HOME="$tmp/home/config" \
        XDG_CACHE_HOME="$tmp/home/cache" XDG_DATA_HOME="$tmp/home/data" XDG_STATE_HOME="$tmp/home/state" \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        "$@" >"$tmp/velmora.log" 2>&1 &
    program=$!
}

# Starts the installed program on the test's X display with the arguments given.
start_program() {
    launch_program "$prefix/bin/velmora" "$@"
    wait_for "no start window" xdotool search --onlyvisible --name '^start for VELMORA$'
}

# Presses OK, which has the focus in the start window.
press_ok() {
    local start
    start=$(xdotool search --onlyvisible --name '^start for VELMORA$')
    xdotool windowfocus --sync "${start%%$'\n'*}" key Return
}

stop_program() {
    local status=0
    kill "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || status=$?
    program=''
    # Ended by a signal, it leaves the journal of its drawing, which the next start would offer back.
    rm -rf "$tmp/home/state"
    # 143: ended by the test's SIGTERM, not before.
    ((status == 143)) || { cat "$tmp/velmora.log" >&2; fail "the program ended by itself, with status $status"; }
    ! grep -E 'ERROR: AddressSanitizer|runtime error:' "$tmp/velmora.log" || fail "a sanitizer spoke up"
}

# The sizes of the start window's icon, as the window system has them: "16 22 32".
window_icon_sizes() {
    local start
    start=$(xdotool search --onlyvisible --name '^start for VELMORA$')
    xprop -id "${start%%$'\n'*}" _NET_WM_ICON | sed -n 's/.*Icon (\([0-9]*\) x \1).*/\1/p' | tr '\n' ' ' | sed 's/ $//'
}

blue_pixels() {
    import -window root png:- | convert png:- -format %c histogram:info:- |
        sed -n 's/^ *\([0-9]*\):.*#0000FF.*/\1/p'
}

# More than half the drawing is on the screen in the picture's blue.
picture_shown() {
    local count
    count=$(blue_pixels) || return 1
    ((${count:-0} > 492 * 371 / 2))
}

# The class (WM_CLASS's second string) of each of the program's windows shown: "VELMORA".
window_classes() {
    local window
    for window in $(xdotool search --onlyvisible --pid "$program"); do
        xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\(.*\)"$/\1/p'
    done
}

# A desktop matches a window to its desktop entry by the entry's StartupWMClass.
wm_class=$(sed -n 's/^StartupWMClass=//p' "$prefix/share/applications/$id.desktop")
[ -n "$wm_class" ] || fail "the desktop entry names no StartupWMClass"

convert -size 492x371 xc:'#0000ff' "BMP3:$tmp/blue.bmp"
start_program "$tmp/blue.bmp"
# No icon theme here has the program's icon: the one built into it, in the sizes the window
# system takes (up to 128 px).
sizes=$(window_icon_sizes)
[ "$sizes" = "16 22 32 48 64 128" ] || fail "the start window's icon has the sizes '$sizes', not those built in"
press_ok
wait_for "OK did not open the picture named on the command line" picture_shown
# The start window and the drawing window.
classes=$(window_classes | sort -u | tr '\n' ' ')
[ "$classes" = "$wm_class " ] || fail "the program's windows have the classes '$classes', not the desktop entry's '$wm_class'"
[ "$(xdotool search --onlyvisible --pid "$program" | wc -l)" -ge 2 ] || fail "the drawing window is not shown"
stop_program

# A picture that cannot be read: the message a dropped one gives.
start_program "$tmp/missing.bmp"
press_ok
wait_for "no message that the picture named on the command line cannot be opened" \
    xdotool search --onlyvisible --name '^FILE$'
stop_program

# Where the user's icon theme has the program's icon, the window shows that one.
mkdir -p "$tmp/home/data/icons/hicolor/16x16/apps"
convert -size 16x16 xc:'#ff0000' "$tmp/home/data/icons/hicolor/16x16/apps/$id.png"
start_program
sizes=$(window_icon_sizes)
[ "$sizes" = 16 ] || fail "the start window's icon has the sizes '$sizes', not the icon theme's one of 16 px"
stop_program

# Launched with a startup id, as a desktop launches an entry that says StartupNotify=true, the
# program ends the launch feedback once its window shows: a startup message to the root window
# (_NET_STARTUP_INFO_BEGIN), which xev logs, a line at a time.
grep -qx 'StartupNotify=true' "$prefix/share/applications/$id.desktop" || fail "the desktop entry has no StartupNotify=true"
stdbuf -oL xev -root -event property >"$tmp/xev.log" 2>&1 &
xev=$!
# xev listens once it logs a change of the root window made after it started.
xev_listens() {
    xprop -root -f _VELMORA_TEST 8s -set _VELMORA_TEST listening
    grep -q '(_VELMORA_TEST)' "$tmp/xev.log"
}
wait_for "xev does not log the root window's changes" xev_listens
launch_program DESKTOP_STARTUP_ID=velmora-test_TIME0 "$prefix/bin/velmora"
wait_for "the program did not end the launch feedback" grep -q '(_NET_STARTUP_INFO_BEGIN)' "$tmp/xev.log"
stop_program
kill "$xev" && wait "$xev" 2>/dev/null || true
xev=''

echo "== the installed program on Weston"
# A Wayland desktop matches a window to its desktop entry by the window's app id, which is to be
# the entry's name. Weston's headless backend needs no screen; the program's Wayland log
# (WAYLAND_DEBUG) names the app id it sets.
XDG_RUNTIME_DIR="$tmp/runtime" weston --backend=headless-backend.so --socket=wayland-velmora --idle-time=0 \
    >"$tmp/weston.log" 2>&1 &
weston=$!
wait_for "Weston made no socket" test -S "$tmp/runtime/wayland-velmora"
launch_program QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-velmora WAYLAND_DEBUG=1 "$prefix/bin/velmora"
set_app_id='xdg_toplevel@[0-9]*\.set_app_id("\(.*\)")$'
wait_for "the program set no app id on Weston" grep -q "$set_app_id" "$tmp/velmora.log"
app_ids=$(sed -n "s/.*$set_app_id/\1/p" "$tmp/velmora.log" | sort -u | tr '\n' ' ')
[ "$app_ids" = "$id " ] || fail "the program's app id is '$app_ids', not the desktop entry's '$id'"
stop_program

echo "== cpack -G DEB"
cd "$build"
quietly cpack -G DEB -B "$tmp/deb"
debs=("$tmp"/deb/velmora_*.deb)
[ -f "${debs[0]}" ] || fail "cpack made no velmora_*.deb"
info=$(dpkg-deb --info "${debs[0]}")
depends=$(grep '^ Depends:' <<<"$info") || fail "the package lists no dependencies"
echo "$depends"
for package in libqt6widgets6 fonts-ipafont-gothic qt6-translations-l10n; do
    [[ $depends == *" $package"[\ ,]* || $depends == *" $package" ]] || fail "the package does not depend on $package"
done
grep -q '^ Section: graphics$' <<<"$info" || fail "the package is not in the graphics section"
dpkg-deb --contents "${debs[0]}" >"$tmp/contents"
icon_paths=()
for size in "${icon_sizes[@]}"; do icon_paths+=("usr/share/icons/hicolor/${size}x${size}/apps/$id.png"); done
for path in usr/bin/velmora usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/$id.svg "${icon_paths[@]}" usr/share/doc/velmora/copyright \
    usr/share/doc/velmora/changelog.Debian.gz usr/share/man/man1/velmora.1.gz; do
    grep -q " \./$path\$" "$tmp/contents" || fail "the package holds no /$path"
done
echo "PASS"
