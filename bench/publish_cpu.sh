#!/usr/bin/env bash
# Processor time per published value: pacsdk publish against the shell glue it replaces
# (pacsdk watch --format json | jq | one mosquitto_pub per value) and against a paho-mqtt
# Python loop (paho_publish_loop.py), all three reading the same Modbus test server (one TCP
# unit, 8 floats) every 100 ms for POLLS polls and publishing with QoS 1 to one mosquitto on
# loopback. Each side's user and system time comes from /usr/bin/time, children included; the
# broker's and the server's are left out alike. ROUNDS rounds take the sides in turn; it prints
# each side's median with its range, and the ratios.
# usage: bench/publish_cpu.sh [BIN_DIR]   (PUBLISH_BENCH_POLLS=100, PUBLISH_BENCH_ROUNDS=3)
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$top/build/bin}
polls=${PUBLISH_BENCH_POLLS:-100}
rounds=${PUBLISH_BENCH_ROUNDS:-3}
work=$(mktemp -d "${TMPDIR:-/tmp}/publish-bench-XXXXXX")
broker=
server_in=
cleanup() {
    [ -n "$broker" ] && kill "$broker" 2>/dev/null
    [ -n "$server_in" ] && exec {server_in}>&-
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

free_port() {
    /usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

coproc server { exec /usr/bin/python3 "$top/tests/pacsdk/modbus_test_server.py" tcp \
    1=float32_abcd:1.5,2.5,3.5,4.5,5.5,6.5,7.5,8.5; }
server_in=${server[1]}
read -r -t 20 _ modbus_port <&"${server[0]}"
broker_port=$(free_port)
printf 'listener %s 127.0.0.1\nallow_anonymous true\n' "$broker_port" >"$work/mosquitto.conf"
/usr/sbin/mosquitto -c "$work/mosquitto.conf" 2>"$work/broker.log" &
broker=$!
sleep 1
cat >"$work/backplane.toml" <<TOML
[slot.0]
transport = "tcp"
host = "127.0.0.1"
port = $modbus_port
unit = 1
format = "float32_abcd"
channels = 8
TOML
printf 'broker = "mqtt://127.0.0.1:%s"\nstate_dir = "%s/state"\n' "$broker_port" "$work" \
    >"$work/publish.toml"
export PACSDK_CONFIG=$work/backplane.toml

# Milliseconds of processor time the command took, its children included.
cpu_ms() {
    /usr/bin/time -f '%U %S' -o "$work/time" "$@" >/dev/null 2>"$work/err" ||
        { cat "$work/err" >&2; exit 1; }
    awk '{ printf "%.1f\n", ($1 + $2) * 1000 }' "$work/time"
}
ours() {
    cpu_ms "$bin/pacsdk" publish 0 --config "$work/publish.toml" --interval 100 --count "$polls"
}
glue() {
    cpu_ms bash -c '"$1" watch 0 --format json --interval 100 --count "$2" |
        jq -c --unbuffered ".slots[0].values[]" |
        while read -r value; do
            mosquitto_pub -h 127.0.0.1 -p "$3" -q 1 -t glue/slot0 -m "$value"
        done' glue "$bin/pacsdk" "$polls" "$broker_port"
}
python_loop() {
    cpu_ms /usr/bin/python3 "$top/bench/paho_publish_loop.py" "$broker_port" "$modbus_port" "$polls"
}

declare -A samples
for ((round = 0; round < rounds; ++round)); do
    for side in ours glue python_loop; do
        samples[$side]+="$($side) "
    done
done
values=$((polls * 8))
summary() {
    tr ' ' '\n' <<<"${samples[$1]}" | grep . | sort -g |
        awk -v values="$values" '{ ms[NR] = $1 / values }
            END { printf "%.4f %.4f %.4f\n", ms[int((NR + 1) / 2)], ms[1], ms[NR] }'
}
read -r ours_ms ours_low ours_high <<<"$(summary ours)"
read -r glue_ms glue_low glue_high <<<"$(summary glue)"
read -r py_ms py_low py_high <<<"$(summary python_loop)"
echo "processor time per published value, $polls polls of 8 values at 100 ms, $rounds rounds:"
echo "  pacsdk publish:           $ours_ms ms (range $ours_low to $ours_high)"
echo "  watch | jq | mosquitto_pub: $glue_ms ms (range $glue_low to $glue_high)"
echo "  paho-mqtt Python loop:    $py_ms ms (range $py_low to $py_high)"
awk -v o="$ours_ms" -v g="$glue_ms" -v p="$py_ms" \
    'BEGIN { printf "  ratio to the glue: %.3f, to the Python loop: %.3f\n", o / g, o / p }'
