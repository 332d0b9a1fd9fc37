#!/usr/bin/env bash
# Many controllers on one broker: N pacsdk publish, each in a network namespace of its own with
# its own Modbus test server (one TCP unit, 8 floats) on the namespace's loopback and a veth
# pair to the host, all publishing every 100 ms with QoS 1 to one mosquitto on the host for
# SECONDS. One Python QoS 1 subscriber on the host's loopback (many_subscriber.py) counts what
# came. For each N it prints the values received over the values read (polls that did not fail,
# times 8), the median and 99th percentile from a poll's start to the subscriber, the broker's
# processor time from /proc, and the publishers' from /usr/bin/time, summed. Needs root for
# ip netns; every namespace, veth and process it starts goes at its end, on failure too.
# usage: bench/publish_many.sh [BIN_DIR] [N...]   (PUBLISH_MANY_SECONDS=60; N is 1 10 40)
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$top/build/bin}
shift || true
counts=("$@")
[ ${#counts[@]} -eq 0 ] && counts=(1 10 40)
seconds=${PUBLISH_MANY_SECONDS:-60}
interval_ms=100
channels=8
work=$(mktemp -d "${TMPDIR:-/tmp}/publish-many-XXXXXX")
# Names carry this shell's id, so that two runs on one machine keep apart; a veth name has
# at most 15 characters.
tag=$$
namespaces=()
pids=()
hold=

stop_all() {
    local pid tries
    # /usr/bin/time passes no signal on, so its child goes by its own id, and is waited for
    # as long as a stop may take to send what it keeps.
    local children
    children=$(for pid in "${pids[@]}"; do pgrep -P "$pid" || true; done)
    for pid in "${pids[@]}" $children; do kill "$pid" 2>/dev/null || true; done
    for pid in $children; do
        for ((tries = 0; tries < 100; ++tries)); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
    done
    [ -n "$hold" ] && exec {hold}>&-
    hold=
    wait 2>/dev/null || true
    pids=()
    local ns
    for ns in "${namespaces[@]}"; do ip netns del "$ns" 2>/dev/null || true; done
    namespaces=()
    # A namespace's veth end takes the host's with it; this is for one left half made.
    ip -o link show | awk -F': ' -v tag="mh$tag." 'index($2, tag) == 1 { sub(/@.*/, "", $2); print $2 }' |
        while read -r link; do ip link del "$link" 2>/dev/null || true; done
}
cleanup() {
    stop_all
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

[ "$(id -u)" -eq 0 ] || { echo "publish_many.sh: ip netns needs root" >&2; exit 1; }

free_port() {
    /usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# Namespace I at 10.213.I.2, the host's end of its veth at 10.213.I.1.
add_namespace() {
    local i=$1 ns=pubmany-$tag-$1 host_link=mh$tag.$1 ns_link=mn$tag.$1
    ip netns add "$ns"
    namespaces+=("$ns")
    ip link add "$host_link" type veth peer name "$ns_link"
    ip link set "$ns_link" netns "$ns"
    ip addr add "10.213.$i.1/30" dev "$host_link"
    ip link set "$host_link" up
    ip -n "$ns" addr add "10.213.$i.2/30" dev "$ns_link"
    ip -n "$ns" link set "$ns_link" up
    ip -n "$ns" link set lo up
}

# The test server ends when its standard input does; all of them read the one held fifo.
start_server() {
    local i=$1
    ip netns exec "pubmany-$tag-$i" /usr/bin/python3 "$top/tests/pacsdk/modbus_test_server.py" tcp \
        "1=float32_abcd:$(seq -s, 1 $channels)" <"$work/hold" >"$work/server.$i" 2>&1 &
    pids+=($!)
}
wait_for_server_port() {
    local i=$1 tries
    for ((tries = 0; tries < 200; ++tries)); do
        grep -q '^ready' "$work/server.$i" && { awk '{ print $2 }' "$work/server.$i"; return; }
        sleep 0.1
    done
    echo "publish_many.sh: the test server of namespace $i did not start" >&2
    cat "$work/server.$i" >&2
    exit 1
}

write_configs() {
    local i=$1 broker_port=$2 modbus_port=$3
    printf '[slot.0]\ntransport = "tcp"\nhost = "127.0.0.1"\nport = %s\nunit = 1\n' "$modbus_port" \
        >"$work/backplane.$i.toml"
    printf 'format = "float32_abcd"\nchannels = %s\n' "$channels" >>"$work/backplane.$i.toml"
    printf 'broker = "mqtt://10.213.%s.1:%s"\nclient_id = "controller-%s"\nstate_dir = "%s/state.%s"\n' \
        "$i" "$broker_port" "$i" "$work" "$i" >"$work/publish.$i.toml"
}

start_broker() {
    local n=$1 port=$2 i
    {
        printf 'listener %s 127.0.0.1\nallow_anonymous true\nmax_queued_messages 0\n' "$port"
        for ((i = 1; i <= n; ++i)); do printf 'listener %s 10.213.%s.1\n' "$port" "$i"; done
    } >"$work/mosquitto.conf"
    /usr/sbin/mosquitto -c "$work/mosquitto.conf" 2>"$work/broker.log" &
    broker=$!
    pids+=("$broker")
}

# The broker's user and system time so far, in milliseconds.
broker_cpu_ms() {
    awk -v tick="$(getconf CLK_TCK)" '{ print ($14 + $15) * 1000 / tick }' "/proc/$broker/stat"
}

start_publisher() {
    local i=$1 polls=$((seconds * 1000 / interval_ms))
    PACSDK_CONFIG=$work/backplane.$i.toml ip netns exec "pubmany-$tag-$i" \
        /usr/bin/time -f '%U %S' -o "$work/time.$i" \
        "$bin/pacsdk" publish 0 --config "$work/publish.$i.toml" --interval "$interval_ms" \
        --count "$polls" 2>"$work/publish.$i.err" &
    publishers+=($!)
    pids+=($!)
}

# Values read by all publishers: each poll that did not fail read every channel.
values_read() {
    local n=$1 i
    for ((i = 1; i <= n; ++i)); do
        grep -o '[0-9]* polls, [0-9]* failed' "$work/publish.$i.err" | tail -1
    done | awk -v channels=$channels '{ read += ($1 - $3) * channels } END { print read }'
}
publishers_cpu_ms() {
    cat "$work"/time.* | awk '{ ms += ($1 + $2) * 1000 } END { print ms }'
}

run_many() {
    local n=$1 i broker_port
    rm -f "$work"/time.* "$work"/publish.*.err
    mkfifo "$work/hold"
    exec {hold}<>"$work/hold"
    for ((i = 1; i <= n; ++i)); do add_namespace "$i"; start_server "$i"; done
    broker_port=$(free_port)
    local modbus_port
    for ((i = 1; i <= n; ++i)); do
        modbus_port=$(wait_for_server_port "$i")
        write_configs "$i" "$broker_port" "$modbus_port"
    done
    start_broker "$n" "$broker_port"
    sleep 1
    exec {subscriber_in}> >(exec /usr/bin/python3 "$top/bench/many_subscriber.py" "$broker_port" \
        'pacsdk/+/+/+' >"$work/subscriber.out")
    pids+=($!)
    for ((tries = 0; tries < 200; ++tries)); do
        grep -q subscribed "$work/subscriber.out" && break
        sleep 0.1
    done
    local broker_before publishers=()
    broker_before=$(broker_cpu_ms)
    for ((i = 1; i <= n; ++i)); do start_publisher "$i"; done
    for i in "${publishers[@]}"; do wait "$i" || { cat "$work"/publish.*.err >&2; exit 1; }; done
    local broker_ms read
    broker_ms=$(awk -v now="$(broker_cpu_ms)" -v before="$broker_before" 'BEGIN { print now - before }')
    exec {subscriber_in}>&-
    for ((tries = 0; tries < 600; ++tries)); do
        grep -q values "$work/subscriber.out" && break
        sleep 0.1
    done
    read=$(values_read "$n")
    report "$n" "$read" "$broker_ms" "$(publishers_cpu_ms)"
    stop_all
    rm -f "$work/hold"
}

report() {
    local n=$1 read=$2 broker_ms=$3 publishers_ms=$4 received
    received=$(awk '{ print $1 }' "$work/subscriber.out" | tail -1)
    awk -v n="$n" -v s="$seconds" -v read="$read" -v got="$received" -v b="$broker_ms" \
        -v p="$publishers_ms" -v line="$(tail -1 "$work/subscriber.out" | sed 's/^[0-9]* values: //')" 'BEGIN {
        printf "N=%d, %d s: %d of %d values received (%.4f); latency %s;", n, s, got, read, got / read, line
        printf " broker %.1f%% of a core (%.3f ms a value); publishers %.1f%% of a core together (%.3f ms a value)\n",
            b / (s * 10), b / read, p / (s * 10), p / read
    }'
}

for n in "${counts[@]}"; do run_many "$n"; done
