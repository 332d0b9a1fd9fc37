#!/bin/sh
# Installs what the armhf cross build, its tests under qemu and the Debian
# packages need, on Debian 12. Safe to run again: it only adds what is missing
# and refuses to go on if apt would remove any installed package.
set -eu

if [ "$(id -u)" -ne 0 ]; then
    echo "install-armhf-deps.sh: run as root" >&2
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive

# Host side: compilers for both architectures, Qt's code generators, the
# resource compiler and the tools that make and inspect .deb files.
host_packages="cmake make g++ pkg-config crossbuild-essential-armhf
    qt6-base-dev qt6-base-dev-tools libmodbus-dev libgtest-dev
    libtomlplusplus-dev libcli11-dev libexpected-dev llvm dpkg-dev file qemu-user vncsnapshot lintian appstream
    imagemagick iiod mosquitto mosquitto-clients openssl"
# Target side: the armhf libraries the program and its tests link against,
# and Qt's platform plugins (offscreen, linuxfb, vnc) for running them.
armhf_packages="qt6-base-dev:armhf qt6-qpa-plugins:armhf qt6-charts-dev:armhf
    libqt6opengl6-dev:armhf libmodbus-dev:armhf
    libgtest-dev:armhf libtomlplusplus-dev:armhf libiio-dev:armhf libpaho-mqtt-dev:armhf"

installed() {
    dpkg-query -W -f='${Status}\n' "$1" 2>/dev/null | grep -q '^install ok installed$'
}

native=$(dpkg --print-architecture)
missing=""
if ! dpkg --print-foreign-architectures | grep -qx armhf; then
    dpkg --add-architecture armhf
    missing="armhf"
fi
for p in $host_packages $armhf_packages; do
    case "$p" in
    *:*) installed "$p" || missing="$missing $p" ;;
    *) installed "$p:$native" || installed "$p:all" || missing="$missing $p" ;;
    esac
done

if [ -z "$missing" ]; then
    echo "install-armhf-deps.sh: everything is installed"
    exit 0
fi

apt-get -o DPkg::Lock::Timeout=900 update -q

# armhf packages must match the host's versions of the packages they share
# files with; apt upgrades those, but a plan that removes anything is refused.
# shellcheck disable=SC2086
plan=$(apt-get -s install --no-install-recommends $host_packages $armhf_packages)
if echo "$plan" | grep -q '^Remv '; then
    echo "install-armhf-deps.sh: apt would remove packages, stopping:" >&2
    echo "$plan" | grep '^Remv ' >&2
    exit 1
fi

# shellcheck disable=SC2086
apt-get -o DPkg::Lock::Timeout=900 install -y -q --no-install-recommends $host_packages \
    $armhf_packages
