# Sourced by the scripts that build: installs the packages of the groups named, those not there yet,
# with apt-get (through sudo when not root).
#
#     source tools/setup.sh build [test] [bench] [fuzz]
#
# build: what the program needs to build and run; test: the tests' tools; bench: the benchmarks;
# fuzz: the fuzz targets.
declare -A velmora_groups=(
    [build]="cmake g++ ninja-build pkg-config qt6-base-dev
             zlib1g-dev libdeflate-dev
             librsvg2-bin
             libxcb1-dev
             libpng-dev
             fonts-ipafont-gothic
             qt6-l10n-tools qt6-tools-dev
             qt6-translations-l10n"
    [test]="xvfb xdotool imagemagick x11-utils xclip
            desktop-file-utils appstream dpkg-dev file
            lintian python3-debian
            weston qt6-wayland
            libqt6svg6 qt6-image-formats-plugins
            fonts-dejavu-core fonts-noto-core fonts-cantarell
            libxcb-damage0-dev
            clang-format"
    [bench]="libbenchmark-dev libxcb-damage0-dev libxcb-xtest0-dev"
    [fuzz]="clang-14 libclang-rt-14-dev"
)
# Why each is there:
#   zlib1g-dev: the journal's checksums and its compressed pictures.
#   libdeflate-dev: the same read back fast, when a journal is restored.
#   librsvg2-bin (rsvg-convert): renders the icon's pictures from its SVG.
#   libxcb1-dev: the clipboard read on X11 with deadlines; the real-window test closes the program
#     with it as a window manager would.
#   libpng-dev: PNGs of few colours are written with a palette of 1, 2 or 4 bits a pixel, which Qt's
#     own PNG writer does not write.
#   fonts-ipafont-gothic: the Japanese captions and full-width letters.
#   qt6-l10n-tools qt6-tools-dev: lrelease compiles the catalogues in translations/ at build time,
#     through CMake's Qt6 LinguistTools (its config comes with qt6-tools-dev); lupdate updates them.
#   qt6-translations-l10n: Qt's own catalogues, so that the file chooser and the standard buttons
#     speak the user's language, as the program's texts do (needed at run time too).
#   xvfb xdotool imagemagick x11-utils xclip: the tests of the program in a real X window.
#   desktop-file-utils appstream dpkg-dev file: the install test and the Debian package.
#   lintian python3-debian: the package test fails on what lintian finds, and reads the copyright
#     file as machine-readable copyright.
#   weston qt6-wayland: the install test runs the program on a headless Weston to read the app id
#     it gives its windows on Wayland.
#   libxcb-damage0-dev libxcb-xtest0-dev: bench/startup.sh times a start by the X server's events,
#     a window's first drawing (DAMAGE), after a click it sends itself (XTEST); tst_x11_kill sees a
#     stroke's release repainted through DAMAGE before it kills the program.
#   fonts-dejavu-core fonts-noto-core fonts-cantarell: the families desktops commonly give their
#     programs, in which the window tests check that every caption fits its box.
#   clang-format: ./test.sh fails on a source file that differs from .clang-format.
#   libqt6svg6 qt6-image-formats-plugins: image plugins for formats the program does not read (SVG,
#     TIFF, WebP, …), present so that the tests and the fuzz run show the program reads BMP, PNG,
#     JPEG and GIF alone, whatever plugins Qt finds.

velmora_install_missing() {
    local missing=() group p
    for group in "$@"; do
        [ -n "${velmora_groups[$group]:-}" ] || {
            echo "tools/setup.sh: no group '$group' (build, test, bench, fuzz)" >&2
            return 1
        }
        for p in ${velmora_groups[$group]}; do
            dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
        done
    done
    ((${#missing[@]} == 0)) && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "Need root or sudo to install: ${missing[*]}" >&2; return 1; }
        sudo=(sudo)
    fi
    # Waits for a package manager already at work (another install, an unattended upgrade) to finish.
    local apt=(apt-get -o DPkg::Lock::Timeout=300)
    "${sudo[@]}" "${apt[@]}" update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
}

velmora_install_missing "$@"
