#!/bin/sh
# Cross-builds for armhf, runs every test under qemu-arm (each carries the
# label armhf) and makes the armhf Debian package.
# usage: tools/run-armhf-tests.sh [BUILD_DIR]   (default: build-armhf)
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$source_dir/build-armhf}

cmake -S "$source_dir" --preset armhf -B "$build_dir"
cmake --build "$build_dir" -j "$(nproc)"
ctest --test-dir "$build_dir" -L armhf -j "$(nproc)" --output-on-failure
cmake --build "$build_dir" --target package
