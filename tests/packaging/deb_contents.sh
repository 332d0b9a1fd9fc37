#!/bin/bash
# The package made by cpack holds exactly the program's files, for the right
# architecture, and depends on the libraries it runs with.
# usage: deb_contents.sh DEB ARCH VERSION LIBDIR
set -euo pipefail
source "$(dirname "$0")/vnc_common.sh"
deb=$1 arch=$2 version=$3 libdir=$4

expected="./usr/bin/morvane
./usr/$libdir/morvane/libPACSDK.so
./usr/share/applications/morvane.desktop
./usr/share/doc/morvane/backplane.example.toml
./usr/share/icons/hicolor/16x16/apps/morvane.png
./usr/share/icons/hicolor/32x32/apps/morvane.png"
actual=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sort)
[ "$actual" = "$(sort <<<"$expected")" ] ||
    fail "package files differ:"$'\n'"$(diff <(sort <<<"$expected") <(echo "$actual"))"

[ "$(dpkg-deb -f "$deb" Package)" = morvane ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "architecture field"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version field"

depends=$(dpkg-deb -f "$deb" Depends)
depended=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//')
for needed in libc6 libstdc++6 libqt6core6 libqt6widgets6 libmodbus5 qt6-qpa-plugins; do
    grep -qxF "$needed" <<<"$depended" || fail "Depends lacks $needed: $depends"
done
! grep -q -- '-dev$' <<<"$depended" || fail "Depends names a development package: $depends"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
case $arch in
amd64) machine="x86-64" ;;
armhf) machine="ARM, EABI5" ;;
*) fail "no machine known for $arch" ;;
esac
for elf in usr/bin/morvane "usr/$libdir/morvane/libPACSDK.so"; do
    file -b "$root/$elf" | grep -q "$machine" || fail "$elf is not built for $arch"
done
for size in 16 32; do
    file -b "$root/usr/share/icons/hicolor/${size}x$size/apps/morvane.png" |
        grep -q "PNG image data, $size x $size" || fail "the ${size}px icon is not a ${size}px PNG"
done
grep -qx 'Exec=morvane' "$root/usr/share/applications/morvane.desktop" || fail "desktop entry"
echo "deb_contents: $(basename "$deb") $(stat -c %s "$deb") bytes, Depends: $depends"
