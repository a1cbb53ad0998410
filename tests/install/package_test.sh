#!/usr/bin/env bash
# Builds the Debian package with cpack and checks it as Debian would: lintian finds no error and no
# warning, nor any shortfall in the hardening, whatever its level; the installed program is
# hardened (stack protector, fortified calls, RELRO, BIND_NOW) and has no RUNPATH; the copyright
# file parses as machine-readable copyright, and the changelog's newest entry is the package's
# version. The tags lintian leaves, at every level, are printed.
# Usage: package_test.sh <build folder>
set -euo pipefail
build=$1

source "$(dirname "$0")/scratch.sh"
trap put_back_manifest EXIT

for tool in cpack dpkg-deb dpkg-shlibdeps dpkg-parsechangelog lintian readelf; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (tools/setup.sh installs it)"
done
# The system's Python, for which python3-debian is installed.
python=/usr/bin/python3
"$python" -c 'import debian.copyright' 2>/dev/null || fail "python3-debian is not installed (tools/setup.sh installs it)"

echo "== what the package takes from the build, built with the program"
# cpack installs what is built and builds nothing itself: every file it takes from the build folder
# that a build rule makes has to be made by building the program alone (./run.sh builds just that).
# Read from Ninja's graph: the command that makes each file the install scripts name is among the
# commands that build the program.
if [ -f "$build/build.ninja" ]; then
    command -v ninja >/dev/null || fail "ninja is not installed (tools/setup.sh installs it)"
    commands=$(ninja -C "$build" -t commands velmora) || fail "ninja lists no commands for the program"
    taken=$(find "$build" -name cmake_install.cmake -exec grep -ho 'file(INSTALL .* FILES "[^"]*")' {} + |
        sed 's/.* FILES "\(.*\)")$/\1/' | sed -n "s|^$build/||p" | sort -u)
    [ -n "$taken" ] || fail "the install scripts name no file of the build folder"
    for file in $taken; do
        # Made when the build is configured, by no rule: there already.
        made_by=$(ninja -C "$build" -t commands "$file" 2>/dev/null | tail -n 1) || continue
        grep -qxF -- "$made_by" <<<"$commands" || fail "building the program leaves $file unbuilt, which the package takes"
    done
else
    echo "(not a Ninja build: not checked)"
fi

echo "== cpack -G DEB"
(cd "$build" && cpack -G DEB -B "$tmp/deb" >"$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log" >&2; fail "cpack"; }
debs=("$tmp"/deb/velmora_*.deb)
deb=${debs[0]}
[ -f "$deb" ] || fail "cpack made no velmora_*.deb"

echo "== lintian"
# Every level shown (info and pedantic too); the overrides the package carries keep theirs unsaid.
status=0
lintian --display-info --pedantic --fail-on error,warning "$deb" >"$tmp/lintian" 2>"$tmp/lintian.err" || status=$?
cat "$tmp/lintian"
((status == 0)) || { cat "$tmp/lintian.err" >&2; fail "lintian found errors or warnings (status $status)"; }
! grep -E '^[EW]: ' "$tmp/lintian" >/dev/null || fail "lintian found errors or warnings"
! grep -E '^[A-Z]: [^ ]+ hardening-' "$tmp/lintian" >/dev/null || fail "lintian finds the program short of hardening"

echo "== the installed program"
dpkg-deb --extract "$deb" "$tmp/root"
program=$tmp/root/usr/bin/velmora
readelf --dynamic --wide "$program" >"$tmp/dynamic"
readelf --program-headers --wide "$program" >"$tmp/segments"
readelf --dyn-syms --wide "$program" >"$tmp/symbols"
! grep -E '\((RUNPATH|RPATH)\)' "$tmp/dynamic" || fail "the program has a library search path of its own"
grep -E '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' "$tmp/dynamic" >/dev/null || fail "the program's relocations are not bound at start (BIND_NOW)"
grep -q GNU_RELRO "$tmp/segments" || fail "the program has no read-only relocations (RELRO)"
grep -q ' __stack_chk_fail' "$tmp/symbols" || fail "the program is built without the stack protector"
grep -E ' __[a-z0-9_]+_chk(@| |$)' "$tmp/symbols" | grep -v __stack_chk_fail >/dev/null ||
    fail "the program calls no fortified libc function"
! readelf --section-headers --wide "$program" | grep -E ' \.(symtab|debug_[a-z]+|comment) ' || fail "the program is not stripped of its symbols, debug information and compiler notes"

echo "== copyright, changelog"
doc=$tmp/root/usr/share/doc/velmora
"$python" - "$doc/copyright" <<'PY' || fail "the copyright file is no machine-readable copyright of the MIT (Expat) licence"
import sys
from debian import copyright

with open(sys.argv[1], encoding="utf-8") as f:
    c = copyright.Copyright(f, strict=True)
files = c.find_files_paragraph("usr/bin/velmora")
assert files is not None and files.license.synopsis == "Expat", "no Files paragraph for everything, under Expat"
assert "Permission is hereby granted" in files.license.text, "no licence text"
assert files.copyright, "no copyright holders"
PY
version=$(dpkg-deb --field "$deb" Version)
changelog_version=$(dpkg-parsechangelog --file "$doc/changelog.Debian.gz" --show-field Version)
[ "$changelog_version" = "$version" ] || fail "the changelog's newest entry is $changelog_version, the package $version"
echo "PASS"
