#!/usr/bin/env bash
# Builds and tests the release preset with GCC and with clang, and the development preset with
# clang (tools/bootstrap builds it with GCC), each in a build folder of its own: a warning from
# either compiler in either build type fails the run. --gcc-only builds the release preset with
# GCC alone, for a machine too small to repeat both builds with clang.
# usage: tools/run-compiler-builds.sh [--gcc-only] [CTEST_ARGS...]
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)

# build <preset> <C compiler> <C++ compiler>
build() {
    local folder=$top/build-$1-$2
    cmake -S "$top" --preset "$1" -B "$folder" -DCMAKE_C_COMPILER="$2" -DCMAKE_CXX_COMPILER="$3"
    cmake --build "$folder"
    (cd "$folder" && ctest --output-on-failure -j "$(nproc)" "${ctest_args[@]}")
}

with_clang=1
if [ "${1:-}" = --gcc-only ]; then
    with_clang=0
    shift
fi
ctest_args=("$@")
build release gcc g++
if [ "$with_clang" = 1 ]; then
    build release clang-14 clang++-14
    build dev clang-14 clang++-14
fi
