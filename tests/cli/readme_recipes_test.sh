#!/bin/bash
# The recipes of the README's pacsdk section and the examples of its manual page, run as they
# stand: every command line of the section's sh blocks and of the page's EXAMPLES, in order, in
# a scratch folder, against the tests' Modbus server and the fake IIO device of tools/fake-iio.
# Only the peers' addresses are put in place of the documents' (10.0.0.5 is the Modbus server,
# ip:10.0.0.7 and port 30431 the fake device's iiod), and a backplane file is in force as on a
# set-up machine, with scratch folders for a service's /var/log/pacsdk and
# /var/lib/node_exporter. A watch runs until a SIGINT, as Ctrl-C ends it; the trend's window and
# the systemd unit are left to their own tests. Each line must exit 0.
# usage: readme_recipes_test.sh SOURCE_DIR BIN_DIR MODBUS_TEST_SERVER
set -euo pipefail

source_dir=$1
bin_dir=$2
modbus_server=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/readme-recipes-XXXXXX")
server_in=
cleanup() {
    [ -n "$server_in" ] && exec {server_in}>&-
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "readme_recipes_test: $*" >&2
    exit 1
}

free_port() {
    /usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# The sh blocks of the pacsdk section, one command line each.
awk '/^## Setting up a backplane with `pacsdk`/ { on = 1; next }
     /^## / { on = 0 }
     on && /^```sh$/ { block = 1; next }
     on && block && /^```$/ { block = 0; next }
     on && block && !/^(pacsdk trend|systemctl)/ { print }' "$source_dir/README.md" >"$work/recipes"
[ -s "$work/recipes" ] || fail "no recipe found in README.md"
# And the examples of the manual page, its dashes unescaped.
sed -n '/^\.SH EXAMPLES/,/^\.SH SEE ALSO/p' "$source_dir/packaging/pacsdk.1" |
    sed -n '/^\.nf/,/^\.fi/p' | grep '^pacsdk ' | grep -v '^pacsdk trend' |
    sed 's/\\-/-/g' >>"$work/recipes"

# The Modbus server: units 1 to 3 for the scan, unit 3's holding registers for --key, and the
# modules of the file in force. It stops when its standard input closes.
coproc server { exec /usr/bin/python3 "$modbus_server" tcp \
    1=float32_abcd:1.5,2.5,3.5,4.5,5.5,6.5,7.5,8.5 2=float32_cdab:1.5 3=float32_abcd:304.25 \
    3.holding=float32_abcd@100:7.5 26=float32_abcd:0.5,1.5,2.5,3.5; }
server_in=${server[1]}
read -r -t 20 ready modbus_port <&"${server[0]}" || fail "the Modbus server did not start"
[ "$ready" = ready ] || fail "the Modbus server said $ready"

iiod_port=$(free_port)
recipe_iiod_port=$(free_port)
cat >"$work/backplane.toml" <<EOF
[slot.0]
transport = "tcp"
host = "127.0.0.1"
port = $modbus_port
unit = 1
format = "float32_abcd"
channels = 8

[slot.1]
transport = "tcp"
host = "127.0.0.1"
port = $modbus_port
unit = 26
format = "float32_abcd"
channels = 4

[slot.3]
transport = "iio"
device = "fake-adc"
channels = 4

[slot.5]
transport = "simulator"
channels = 4
EOF
cp "$work/backplane.toml" "$work/new-backplane.toml"
ln -s "$source_dir/tools" "$work/tools"

sed -e "s/host=10\.0\.0\.5/host=127.0.0.1 port=$modbus_port/g" \
    -e "s/10\.0\.0\.5/127.0.0.1:$modbus_port/g" \
    -e "s/ip:10\.0\.0\.7/ip:127.0.0.1:$iiod_port/g" \
    -e "s/30431/$recipe_iiod_port/g" \
    -e "s|/var/log/pacsdk/|$work/log/|g" -e "s|/var/lib/node_exporter/|$work/node_exporter/|g" \
    "$work/recipes" >"$work/recipes.local"
mkdir "$work/log" "$work/node_exporter"

# One line after another, each told apart in the log; a watch gets its SIGINT after a second,
# as Ctrl-C ends one that runs until stopped, and must end well.
cat >"$work/run" <<'EOF'
set -u
while IFS= read -r line; do
    echo "+ $line" >&2
    if [[ $line == "pacsdk watch "* ]]; then
        timeout --preserve-status -s INT 1 bash -c "$line"
    else
        bash -c "$line"
    fi
    status=$?
    [ "$status" -eq 0 ] || { echo "readme_recipes_test: exit $status: $line" >&2; exit 1; }
done <recipes.local
EOF
cd "$work"
PATH="$bin_dir:$PATH" PACSDK_CONFIG="$work/backplane.toml" \
    "$source_dir/tools/fake-iio" --iiod "$iiod_port" bash run </dev/null
echo "readme_recipes_test: $(wc -l <recipes.local) recipe lines ran"
