#!/bin/bash
# The package made by cpack holds exactly the program's files, for the right
# architecture, depends on what the program loads, and lintian finds no error
# or warning in it, nor binaries without dpkg-buildflags' hardening.
# usage: deb_contents.sh DEB ARCH VERSION PRIVATE_LIBDIR HARDENED(yes|no)
set -euo pipefail
source "$(dirname "$0")/vnc_common.sh"
deb=$1 arch=$2 version=$3 libdir=$4 hardened=$5
icons=/usr/share/icons/hicolor

expected="./usr/bin/morvane
./usr/bin/pacsdk
./usr/lib/systemd/system/pacsdk-watch.service
./usr/$libdir/libPACSDK.so
./usr/libexec/morvane/pacsdk-trend
./usr/share/applications/morvane.desktop
./usr/share/bash-completion/completions/pacsdk
./usr/share/doc/morvane/README.libPACSDK.md
./usr/share/doc/morvane/changelog.Debian.gz
./usr/share/doc/morvane/copyright
./usr/share/doc/morvane/examples/backplane.example.toml
./usr/share/doc/morvane/examples/publish.example.toml
./usr/lib/systemd/system/pacsdk-publish.service
.$icons/128x128/apps/morvane.png
.$icons/16x16/apps/morvane.png
.$icons/32x32/apps/morvane.png
.$icons/48x48/apps/morvane.png
.$icons/64x64/apps/morvane.png
./usr/share/lintian/overrides/morvane
./usr/share/man/man1/morvane.1.gz
./usr/share/man/man1/pacsdk.1.gz
./usr/share/metainfo/org.example.morvane.metainfo.xml"
actual=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sort)
[ "$actual" = "$(sort <<<"$expected")" ] ||
    fail "package files differ:"$'\n'"$(diff <(sort <<<"$expected") <(echo "$actual"))"

# The system's backplane file has its folder, empty: the package ships no file there.
dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -x './etc/pacsdk/' >/dev/null || fail "no folder /etc/pacsdk"

[ "$(dpkg-deb -f "$deb" Package)" = morvane ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "architecture field"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version field"
maintainer=$(dpkg-deb -f "$deb" Maintainer)
[[ $maintainer =~ ^[^@]+\ \<[^@]+@[a-z0-9.-]+\.[a-z]+\>$ && $maintainer != *localhost* ]] ||
    fail "maintainer field: $maintainer"

# names <field>: the package names in a relation field, without versions.
names() { dpkg-deb -f "$deb" "$1" | tr ',|' '\n\n' | sed 's/^ *//; s/ .*//'; }
for needed in libc6 libstdc++6 libqt6core6 libqt6widgets6 libqt6charts6 libmodbus5 libiio0 qt6-qpa-plugins \
    fonts-dejavu-core libpaho-mqtt1.3; do
    names Depends | grep -qxF "$needed" || fail "Depends lacks $needed: $(names Depends)"
done
! names Depends | grep -q -- '-dev$' || fail "Depends names a development package"
names Recommends | grep -qxF qt6-wayland || fail "Recommends lacks qt6-wayland"

# A private library folder is no business of ldconfig's: no maintainer scripts at all.
scripts=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -E 'postinst|postrm|triggers' || true)
[ -z "$scripts" ] || fail "maintainer scripts or triggers in the package: $scripts"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
case $arch in
amd64) machine="x86-64" ;;
armhf) machine="ARM, EABI5" ;;
*) fail "no machine known for $arch" ;;
esac
for elf in usr/bin/morvane usr/bin/pacsdk usr/libexec/morvane/pacsdk-trend "usr/$libdir/libPACSDK.so"; do
    file -b "$root/$elf" | grep -q "$machine" || fail "$elf is not built for $arch"
done

for size in 16 32 48 64 128; do
    file -b "$root$icons/${size}x$size/apps/morvane.png" |
        grep -q "PNG image data, $size x $size" || fail "the ${size}px icon is not a ${size}px PNG"
done
# The icon is pixel art: the larger ones repeat each pixel of the 32-pixel image, unblurred.
for size in 64 128; do
    convert "$root$icons/32x32/apps/morvane.png" -sample "${size}x$size" "$root/sampled.png"
    difference=$(compare -metric AE "$root$icons/${size}x$size/apps/morvane.png" \
        "$root/sampled.png" null: 2>&1) ||
        fail "the ${size}px icon is not the 32px one enlarged: $difference pixels differ"
done

grep -qx 'Exec=morvane' "$root/usr/share/applications/morvane.desktop" || fail "desktop entry"
for page in morvane pacsdk; do
    zcat "$root/usr/share/man/man1/$page.1.gz" | grep -q '^\.SH EXIT STATUS' ||
        fail "the manual page of $page has no exit status"
done
# The completion, as bash-completion loads it, completes the commands and a command's options.
completion() {
    bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        _pacsdk; echo "${COMPREPLY[*]}"' bash "$root/usr/share/bash-completion/completions/pacsdk" "$@"
}
[ "$(completion pacsdk w)" = watch ] || fail "completion of pacsdk w: $(completion pacsdk w)"
[ "$(completion pacsdk trend 0 --s)" = --span ] || fail "completion of pacsdk trend 0 --s"
[ "$(completion pacsdk read 0 --f)" = --format ] || fail "completion of pacsdk read 0 --f"
[ "$(completion pacsdk scan rtu /dev/tty --pa)" = --parity ] || fail "completion of --parity"
[ "$(completion pacsdk watch 0 --format '')" = "csv json prometheus" ] ||
    fail "completion of watch's formats"
# The services' units are ones systemd takes, for a program the package holds, and they are
# hardened: no root, a read-only system, no device but the serial lines.
mkdir "$root/units"
check_unit() {
    local name=$1 unit=$root/usr/lib/systemd/system/$1
    shift
    # It is checked with its program where the package was unpacked.
    sed "s|=/usr/bin/pacsdk |=$root/usr/bin/pacsdk |" "$unit" >"$root/units/$name"
    systemd-analyze verify --man=no "$root/units/$name" >"$root/verify" 2>&1 ||
        fail "systemd-analyze refuses $name:"$'\n'"$(cat "$root/verify")"
    for line in DynamicUser=yes ProtectSystem=strict DevicePolicy=closed 'CapabilityBoundingSet=' \
        "$@"; do
        grep -qxF "$line" "$unit" || fail "$name lacks $line"
    done
    exec_start=$(sed -n 's/^ExecStart=\([^ ]*\).*/\1/p' "$unit")
    [ -x "$root$exec_start" ] || fail "$name starts $exec_start, which the package does not hold"
}
check_unit pacsdk-watch.service 'StandardOutput=append:/var/log/pacsdk-watch.csv'
check_unit pacsdk-publish.service StateDirectory=pacsdk
# The MQTT client is loaded by pacsdk publish alone: the tool does not link it.
! readelf -d "$root/usr/bin/pacsdk" | grep NEEDED | grep -q paho ||
    fail "pacsdk links the MQTT client, which every command would then load"
appstreamcli validate --no-net --explain \
    "$root/usr/share/metainfo/org.example.morvane.metainfo.xml" >"$root/appstream" 2>&1 ||
    fail "appstreamcli refuses the metainfo:"$'\n'"$(cat "$root/appstream")"

# lintian reports errors as E: and warnings as W:; both fail, notes and hints do not.
lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$root/lintian" 2>&1 ||
    fail "lintian:"$'\n'"$(cat "$root/lintian")"
# The binaries have dpkg-buildflags' hardening, which lintian notes the want of as information.
if [ "$hardened" = yes ]; then
    lintian --display-info --tag-display-limit 0 "$deb" >"$root/lintian" 2>&1 || true
    ! grep ' hardening-' "$root/lintian" || fail "the binaries lack hardening"
fi
echo "deb_contents: $(basename "$deb") $(stat -c %s "$deb") bytes, Depends: $(dpkg-deb -f "$deb" Depends)"
