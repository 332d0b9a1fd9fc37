# shellcheck shell=bash
# Shared by the tests that run the program on Qt's vnc platform. Runs the
# armhf program through $MORVANE_EMULATOR when the build is a cross build.

# A port in the range VNC viewers count displays from (5900 + display) on
# which nothing listens yet.
free_vnc_port() {
    for port in $(seq 5950 5999); do
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            echo "$port"
            return 0
        fi
    done
    echo "no free VNC port in 5950-5999" >&2
    return 1
}

# start_on_vnc PORT OUTPUT PROGRAM: runs PROGRAM with a 640x480 remote screen,
# its standard output into OUTPUT; sets program_pid.
start_on_vnc() {
    # shellcheck disable=SC2086 # the emulator is a command with its arguments
    QT_QPA_PLATFORM="vnc:size=640x480:port=$1" $MORVANE_EMULATOR "$3" >"$2" 2>"$2.err" &
    program_pid=$!
}

# wait_for_port PORT: the program opens its port a moment after it starts, and
# under emulation that moment is longer.
wait_for_port() {
    for _ in $(seq 300); do
        if (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; then
            return 0
        fi
        kill -0 "$program_pid" 2>/dev/null || return 1
        sleep 0.2
    done
    return 1
}

stop_program() {
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
