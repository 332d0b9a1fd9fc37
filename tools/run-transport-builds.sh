#!/usr/bin/env bash
# Builds libPACSDK.so, its tool and their tests once without each transport of the top
# CMakeLists.txt's morvane_transport lines, each in a build folder of its own, checks that the
# library no longer names that transport's library to load, and runs the library's and the
# tool's tests: those of the left-out transport are disabled, the others pass and a file naming
# it is refused. The window and the program do not depend on which transports are in, so they
# are not built again here.
# usage: tools/run-transport-builds.sh [CTEST_ARGS...]
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)

# without <option> [<library's soname prefix>]
without() {
    local folder=$top/build-without-$1
    cmake -S "$top" --preset dev -B "$folder" -DBUILD_TESTING=ON -D"MORVANE_WITH_$1=OFF"
    local targets=(platform/pacsdk/all tests/pacsdk/all tests/cli/all)
    local transport
    for transport in "${transports[@]}"; do
        local tests=tests/${transport,,}
        [ -f "$top/$tests/CMakeLists.txt" ] && targets+=("$tests/all")
    done
    cmake --build "$folder" --target "${targets[@]}"
    # The build tree keeps the installed layout: the library is in lib/<triplet>/morvane.
    local library
    library=$(find "$folder/lib" -path '*/morvane/libPACSDK.so')
    if [ -n "${2:-}" ] && grep -qa "$2\.so\." "$library"; then
        echo "run-transport-builds: libPACSDK.so built without $1 still loads $2" >&2
        exit 1
    fi
    (cd "$folder" && ctest --output-on-failure -j "$(nproc)" -R '^pacsdk_' "${ctest_args[@]}")
}

ctest_args=("$@")
# "MODBUS libmodbus", "HWMON": each transport with the library it loads, if any.
mapfile -t lines < <(sed -n 's/^morvane_transport(\([A-Z0-9_]*\) "[^"]*"\( LIBRARY \([a-z0-9_-]*\)\)\{0,1\})$/\1 \3/p' \
    "$top/CMakeLists.txt")
if [ "${#lines[@]}" -eq 0 ]; then
    echo "run-transport-builds: no morvane_transport lines in $top/CMakeLists.txt" >&2
    exit 1
fi
transports=()
for line in "${lines[@]}"; do
    transports+=("${line%% *}")
done
for line in "${lines[@]}"; do
    # shellcheck disable=SC2086 # the line is the option and, if any, the library
    without $line
done
