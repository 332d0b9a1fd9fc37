#!/bin/bash
# Runs the program on Qt's vnc platform and takes a picture of its screen with
# a VNC viewer's snapshot tool: the dialog must be in the picture.
# usage: vnc_picture.sh MORVANE SCREEN_PROBE
set -euo pipefail
source "$(dirname "$0")/vnc_common.sh"
program=$1 probe=$2

work=$(mktemp -d)
port=$(free_vnc_port)
export PACSDK_CONFIG=
start_on_vnc "$port" "$work/stdout" "$program"
trap 'stop_program; rm -rf "$work"' EXIT

wait_for_port "$port" || fail "nothing listens on port $port: $(cat "$work/stdout.err")"
# vncsnapshot waits until the screen is no longer blank, which may be before
# the whole dialog is drawn (slowly, under emulation or a sanitizer), so the
# picture is taken again until the dialog is in it.
for _ in $(seq 60); do
    # The timeout keeps a program that never paints from hanging the run.
    timeout 120 vncsnapshot -quiet 127.0.0.1:$((port - 5900)) "$work/shot.jpg" ||
        fail "no picture from port $port: $(cat "$work/stdout.err")"
    # shellcheck disable=SC2086 # the emulator is a command with its arguments
    if $MORVANE_EMULATOR "$probe" "$work/shot.jpg"; then
        exit 0
    fi
    sleep 0.5
done
fail "the dialog is not in the picture"
