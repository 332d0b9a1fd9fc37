#!/usr/bin/env bash
# Latency of pacsdk publish from a poll's start (its payload's time) to a QoS 1 subscriber on
# the same mosquitto, at 8 slots of 32 channels every 100 ms, all on one Modbus test server on
# loopback: the median and the 99th percentile over POLLS polls. The payload's time has
# milliseconds, and the subscriber is Python (latency_subscriber.py), whose own delay counts in.
# usage: bench/publish_latency.sh [BIN_DIR]   (PUBLISH_BENCH_POLLS=100)
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$top/build/bin}
polls=${PUBLISH_BENCH_POLLS:-100}
work=$(mktemp -d "${TMPDIR:-/tmp}/publish-latency-XXXXXX")
broker=
server_in=
cleanup() {
    [ -n "$broker" ] && kill "$broker" 2>/dev/null
    [ -n "$server_in" ] && exec {server_in}>&-
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

values=$(seq -s, 1 32)
units=()
for unit in 1 2 3 4 5 6 7 8; do
    units+=("$unit=float32_abcd:$values")
done
coproc server { exec /usr/bin/python3 "$top/tests/pacsdk/modbus_test_server.py" tcp "${units[@]}"; }
server_in=${server[1]}
read -r -t 20 _ modbus_port <&"${server[0]}"
broker_port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
printf 'listener %s 127.0.0.1\nallow_anonymous true\nmax_queued_messages 0\n' "$broker_port" \
    >"$work/mosquitto.conf"
/usr/sbin/mosquitto -c "$work/mosquitto.conf" 2>"$work/broker.log" &
broker=$!
sleep 1
for slot in 0 1 2 3 4 5 6 7; do
    printf '[slot.%s]\ntransport = "tcp"\nhost = "127.0.0.1"\nport = %s\nunit = %s\n' \
        "$slot" "$modbus_port" $((slot + 1))
    printf 'format = "float32_abcd"\nchannels = 32\n'
done >"$work/backplane.toml"
printf 'broker = "mqtt://127.0.0.1:%s"\nstate_dir = "%s/state"\n' "$broker_port" "$work" \
    >"$work/publish.toml"
export PACSDK_CONFIG=$work/backplane.toml
/usr/bin/python3 "$top/bench/latency_subscriber.py" "$broker_port" 'pacsdk/+/+/+' \
    $((polls * 256)) >"$work/subscriber.out" &
subscriber=$!
for ((tries = 0; tries < 200; ++tries)); do
    grep -q subscribed "$work/subscriber.out" && break
    sleep 0.1
done
"$bin/pacsdk" publish all --config "$work/publish.toml" --interval 100 --count "$polls" \
    2>"$work/publish.err"
wait "$subscriber"
echo "pacsdk publish, 8 slots x 32 channels every 100 ms, $polls polls: $(tail -1 "$work/subscriber.out")"
tail -1 "$work/publish.err"
