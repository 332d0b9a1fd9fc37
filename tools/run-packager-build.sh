#!/usr/bin/env bash
# Builds the package as a Debian maintainer's tools would: only what is installed, the build
# type None so that the flags are dpkg-buildflags' alone (hardening=+all), and any warning an
# error. Then checks that the flags reached both binaries (immediate binding, fortified libc
# calls) and that lintian finds no error or warning in the package.
# usage: tools/run-packager-build.sh [BUILD_DIR]   (default: build-packager)
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-packager}

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
eval "$(dpkg-buildflags --export=sh)"
# CMake takes the flags from the environment only when it first configures a folder.
rm -rf "$build"
cmake -S "$top" --preset release -B "$build" -DCMAKE_BUILD_TYPE=None -DBUILD_TESTING=OFF
cmake --build "$build" --target package

deb=$(find "$build" -maxdepth 1 -name 'morvane_*.deb')
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
status=0
for elf in "$root"/usr/bin/morvane "$root"/usr/lib/*/morvane/libPACSDK.so; do
    name=${elf#"$root"}
    if ! grep -qE 'BIND_NOW|\(FLAGS_1\).* NOW' <<<"$(readelf -d "$elf")"; then
        echo "tools/run-packager-build.sh: $name is not linked with -z now" >&2
        status=1
    fi
    if ! grep -qE ' __[a-z0-9_]+_chk@' <<<"$(readelf --dyn-syms -W "$elf")"; then
        echo "tools/run-packager-build.sh: $name calls no fortified libc function" >&2
        status=1
    fi
done
lintian --fail-on error,warning --tag-display-limit 0 "$deb" || status=1
[ "$status" -eq 0 ] && echo "tools/run-packager-build.sh: $(basename "$deb") is hardened and lintian-clean"
exit "$status"
