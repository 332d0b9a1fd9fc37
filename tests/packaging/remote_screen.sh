#!/bin/bash
# The README's remote screen: TigerVNC's Xvnc on loopback only, with a password file, the
# program on its X display, and a picture taken through vncsnapshot with the password: the
# dialog must be in it. A viewer without the password gets no picture.
# usage: remote_screen.sh MORVANE SCREEN_PROBE
set -euo pipefail
source "$(dirname "$0")/vnc_common.sh"
program=$1 probe=$2

work=$(mktemp -d)
mkdir -m 700 "$work/runtime"
port=$(free_vnc_port)
xvnc_pid=
cleanup() {
    stop_program
    [ -n "$xvnc_pid" ] && kill "$xvnc_pid" 2>/dev/null && wait "$xvnc_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

command -v Xvnc >/dev/null || fail "Xvnc is not installed (tigervnc-standalone-server)"
printf 'morvane-remote\n' | vncpasswd -f >"$work/passwd"
chmod 600 "$work/passwd"
# The display number comes back on descriptor 3 once the server takes connections.
Xvnc -displayfd 3 -localhost -rfbauth "$work/passwd" -SecurityTypes VncAuth \
    -rfbport "$port" -geometry 800x600 -depth 24 -nolisten tcp \
    3>"$work/display" >"$work/xvnc.log" 2>&1 &
xvnc_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvnc_pid" 2>/dev/null || fail "Xvnc failed: $(cat "$work/xvnc.log")"
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvnc announced no display"

# shellcheck disable=SC2086 # the emulator is a command with its arguments
DISPLAY=":$(cat "$work/display")" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime" \
    PACSDK_CONFIG= $MORVANE_EMULATOR "$program" >"$work/stdout" 2>"$work/stdout.err" &
program_pid=$!

viewer_display=127.0.0.1:$((port - 5900))
# The snapshot tool's own encodings stall on TigerVNC's updates; raw costs nothing on loopback.
snapshot=(vncsnapshot -quiet -encodings raw)
found=
for _ in $(seq 60); do
    timeout 60 "${snapshot[@]}" -passwd "$work/passwd" "$viewer_display" "$work/shot.jpg" \
        </dev/null || fail "no picture with the password: $(cat "$work/xvnc.log")"
    # shellcheck disable=SC2086 # the emulator is a command with its arguments
    if $MORVANE_EMULATOR "$probe" "$work/shot.jpg"; then
        found=yes
        break
    fi
    sleep 0.5
done
[ -n "$found" ] || fail "the dialog is not in the picture"

# Without a terminal to ask on, a viewer that has no password is refused.
rm -f "$work/refused.jpg"
if setsid timeout 20 "${snapshot[@]}" "$viewer_display" "$work/refused.jpg" </dev/null \
    >/dev/null 2>&1; then
    fail "a viewer without the password got in"
fi
[ ! -e "$work/refused.jpg" ] || fail "a viewer without the password got a picture"
