#!/usr/bin/env bash
# bench: pacsdk watch as a service, two at once against the Modbus test server over TCP at
# --interval 100 for a while (300 s unless given): one left alone, the other with its backplane
# file replaced every 20 s, its output file rotated (renamed, then SIGHUP) every 60 s and a
# SIGHUP alone every 45 s. For each: the rows its files hold against the polls its summary
# counts, the spacing of the rows (mean and quartiles), the worst row off the grid and the drift
# over the run. Figures only; nothing here passes or fails.
# usage: bench/watch_service.sh PACSDK [SECONDS]; MORVANE_SOURCE_DIR names the source tree when the
# script runs from a copy of its own.
set -euo pipefail

pacsdk=$(realpath "$1")
seconds=${2:-300}
top=${MORVANE_SOURCE_DIR:-$(cd "$(dirname "$0")/.." && pwd)}
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

# Two units of four floats; the edits move the watch from one to the other and rename a channel.
coproc server { exec /usr/bin/python3 "$top/tests/pacsdk/modbus_test_server.py" tcp \
    1=float32_abcd:1.5,2.5,3.5,4.5 2=float32_abcd:10.5,20.5,30.5,40.5; }
read -r ready port <&"${server[0]}"
[ "$ready" = ready ] || { echo "the test server did not start" >&2; exit 1; }

slot() { # unit name
    printf '[slot.0]\ntransport = "tcp"\nhost = "127.0.0.1"\nport = %s\nunit = %s\n' "$port" "$1"
    printf 'format = "float32_abcd"\nchannels = 4\nnames = ["%s", "b", "c", "d"]\n' "$2"
}
slot 1 inlet >"$work/alone.toml"
slot 1 inlet >"$work/edited.toml"

start() { # name
    PACSDK_CONFIG="$work/$1.toml" "$pacsdk" watch 0 --interval 100 \
        --output "$work/$1.csv" >/dev/null 2>"$work/$1.err" &
}
start alone
alone=$!
start edited
edited=$!

rotations=0
for ((second = 1; second <= seconds; ++second)); do
    sleep 1
    if ((second % 20 == 0)); then
        slot $((second / 20 % 2 + 1)) "inlet$((second / 20 % 3))" >"$work/edited.toml.new"
        mv "$work/edited.toml.new" "$work/edited.toml"
    fi
    if ((second % 60 == 0 && second < seconds)); then
        rotations=$((rotations + 1))
        mv "$work/edited.csv" "$work/edited.csv.$rotations"
        kill -HUP "$edited"
    elif ((second % 45 == 0)); then
        kill -HUP "$edited"
    fi
done
kill -TERM "$alone" "$edited"
wait "$alone" "$edited"

/usr/bin/python3 - "$work" "$rotations" <<'EOF'
import datetime, os, re, statistics, sys

work, rotations = sys.argv[1], int(sys.argv[2])

def times(paths):
    rows = []
    for path in paths:
        for line in open(path) if os.path.exists(path) else []:
            if not line.startswith("time,"):
                rows.append(datetime.datetime.strptime(line.split(",")[0], "%Y-%m-%dT%H:%M:%S.%fZ"))
    return rows

def figures(name, paths):
    rows = times(paths)
    err = open(f"{work}/{name}.err").read()
    polls, failed, overran = map(int, re.search(
        r"pacsdk: ([0-9]+) polls, ([0-9]+) failed, ([0-9]+) overran", err).groups())
    texts = [open(path).read() for path in paths if os.path.exists(path)]
    headers = sum(text.count("\ntime,") + text.startswith("time,") for text in texts)
    ms = [(later - earlier).total_seconds() * 1000 for earlier, later in zip(rows, rows[1:])]
    # Each row's place on the grid, which an overrun skips ahead on, never behind.
    since = [(row - rows[0]).total_seconds() * 1000 for row in rows]
    off = [at - 100 * round(at / 100) for at in since]
    skipped = sum(round(gap / 100) - 1 for gap in ms)
    quartiles = statistics.quantiles(ms, n=4)
    changes = err.count("the backplane file changed")
    print(f"{name:7} rows {len(rows)} of {polls} polls ({polls - len(rows)} lost, {failed} failed, "
          f"{overran} overran, {skipped} grid slots skipped) in {since[-1] / 1000:.1f} s, "
          f"{len(texts)} files, {headers} headers, {changes} changes said; spacing mean "
          f"{statistics.mean(ms):.4f} ms (quartiles {quartiles[0]:.0f} to {quartiles[2]:.0f}, "
          f"{min(ms):.0f} to {max(ms):.0f}); worst off the grid {max(map(abs, off)):.0f} ms, "
          f"drift {off[-1]:+.0f} ms")

figures("alone", [f"{work}/alone.csv"])
figures("edited", [f"{work}/edited.csv.{n}" for n in range(1, rotations + 1)] +
        [f"{work}/edited.csv"])
EOF
