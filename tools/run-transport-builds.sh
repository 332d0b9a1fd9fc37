#!/usr/bin/env bash
# Builds libPACSDK.so and its tests once without each transport, each in a build folder of its
# own, checks that the library no longer names that transport's library to load, and runs the
# library's tests: those of the left-out transport are disabled, the others pass and a file
# naming it is refused. The window and the program do not depend on which transports are in, so
# they are not built again here.
# usage: tools/run-transport-builds.sh [CTEST_ARGS...]
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)

# without <option> <library's soname prefix>
without() {
    local folder=$top/build-without-$1
    cmake -S "$top" --preset dev -B "$folder" -DBUILD_TESTING=ON -D"MORVANE_WITH_$1=OFF"
    cmake --build "$folder" --target platform/pacsdk/all tests/pacsdk/all tests/iio/all
    # The build tree keeps the installed layout: the library is in lib/<triplet>/morvane.
    local library
    library=$(find "$folder/lib" -path '*/morvane/libPACSDK.so')
    if grep -qa "$2\.so\." "$library"; then
        echo "run-transport-builds: libPACSDK.so built without $1 still loads $2" >&2
        exit 1
    fi
    (cd "$folder" && ctest --output-on-failure -j "$(nproc)" -R '^pacsdk_' "${ctest_args[@]}")
}

ctest_args=("$@")
without MODBUS libmodbus
without IIO libiio
