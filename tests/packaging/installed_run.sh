#!/bin/bash
# Unpacks the package into a scratch root and works the installed program as a
# user would, over its vnc screen: "Read AI" fills the value box and
# "Read AI All" writes the simulated module's channels to standard output.
# usage: installed_run.sh DEB
set -euo pipefail
here=$(dirname "$0")
source "$here/vnc_common.sh"
deb=$1

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"

# The loader opens libPACSDK.so in the package's private folder and looks for no other library
# in any of the package's folders (a run path would send every needed library there first).
# Without a screen the program ends as soon as it is loaded.
# shellcheck disable=SC2086 # the emulator is a command with its arguments
loading=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= LD_DEBUG=libs \
    $MORVANE_EMULATOR "$root/usr/bin/morvane" 2>&1 || true)
grep -q "calling init: $root/usr/.*/morvane/libPACSDK.so$" <<<"$loading" ||
    fail "libPACSDK.so not loaded from the package:"$'\n'"$loading"
! grep -E "(search path|trying file)=$root" <<<"$loading" ||
    fail "the loader searches the package's folders for libraries"

port=$(free_vnc_port)
# The simulated backplane: no configuration file is named or installed.
export PACSDK_CONFIG=
start_on_vnc "$port" "$root/stdout" "$root/usr/bin/morvane"
trap 'stop_program; rm -rf "$root"' EXIT

python3 "$here/drive_dialog.py" "$port" || fail "driving the dialog: $(cat "$root/stdout.err")"

# Slot 0 of the simulator holds 8 channels valued 1.25 * channel - 5.
expected=$(awk 'BEGIN {
    for (c = 0; c < 32; ++c)
        printf "channel %d, value: %f\n", c, c < 8 ? 1.25 * c - 5 : 0
    print "total channel len: 8"
}')
for _ in $(seq 150); do
    grep -q '^total channel len' "$root/stdout" && break
    sleep 0.2
done
[ "$(cat "$root/stdout")" = "$expected" ] ||
    fail "Read AI All printed:"$'\n'"$(cat "$root/stdout")"$'\n'"$(cat "$root/stdout.err")"
echo "installed_run: the installed morvane read slot 0 of the simulator"
