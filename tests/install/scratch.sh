# Sourced by the install and package tests, with $build set: a temporary folder $tmp, the build's
# install manifest (which cmake --install and cpack write into it) kept to be put back as it was
# found, and fail.

tmp=$(mktemp -d)
manifest=$build/install_manifest.txt
if [ -e "$manifest" ]; then cp -p "$manifest" "$tmp/manifest"; fi

# The end of each test's cleanup: the manifest as it was, and no temporary folder.
put_back_manifest() {
    if [ -e "$tmp/manifest" ]; then cp -p "$tmp/manifest" "$manifest"; else rm -f "$manifest"; fi
    rm -rf "$tmp"
}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
