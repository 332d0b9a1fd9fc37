#!/usr/bin/env bash
# Builds and tests the release preset with GCC and with clang, and the development preset with
# clang (tools/bootstrap builds it with GCC), each in a build folder of its own: a warning from
# either compiler in either build type fails the run.
# usage: tools/run-compiler-builds.sh [CTEST_ARGS...]
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)

# build <preset> <C compiler> <C++ compiler>
build() {
    local folder=$top/build-$1-$2
    cmake -S "$top" --preset "$1" -B "$folder" -DCMAKE_C_COMPILER="$2" -DCMAKE_CXX_COMPILER="$3"
    cmake --build "$folder"
    (cd "$folder" && ctest --output-on-failure -j "$(nproc)" "${ctest_args[@]}")
}

ctest_args=("$@")
build release gcc g++
build release clang-14 clang++-14
build dev clang-14 clang++-14
