# Sourced by run.sh, test.sh and bench.sh: installs what the build and the tests need and is not
# there yet, with apt-get (through sudo when not root).
velmora_packages=(
    cmake g++ ninja-build pkg-config qt6-base-dev # the build
    fonts-ipafont-gothic                          # the Japanese captions and full-width letters
    xvfb xdotool imagemagick x11-utils xclip      # the tests of the program in a real X window
    libxcb1-dev                                   # ... which closes it as a window manager would
    libbenchmark-dev                              # the benchmarks
    clang-14 libclang-rt-14-dev                   # the fuzz targets (libFuzzer)
    desktop-file-utils appstream dpkg-dev file    # the install test and the Debian package
    # Image plugins for formats the program does not read (SVG, TIFF, WebP, …): present, so that the
    # tests and the fuzz run show the program reads BMP, PNG, JPEG and GIF alone, whatever plugins
    # Qt finds.
    libqt6svg6 qt6-image-formats-plugins
)

velmora_install_missing() {
    local missing=() p
    for p in "${velmora_packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    ((${#missing[@]} == 0)) && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "Need root or sudo to install: ${missing[*]}" >&2; return 1; }
        sudo=(sudo)
    fi
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

velmora_install_missing
