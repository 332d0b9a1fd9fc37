#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in a build folder of their own and runs each from
# its seed corpus for a bounded time (MORVANE_FUZZ_SECONDS, 60 by default). A crash leaves
# its input beside the target in the build folder and fails the run.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
build=${MORVANE_FUZZ_BUILD_DIR:-$top/build-fuzz}
seconds=${MORVANE_FUZZ_SECONDS:-60}

cmake -S "$top" --preset fuzz -B "$build" -DMORVANE_FUZZ_SECONDS="$seconds"
cmake --build "$build" --target morvane_fuzzers

cd "$build"
ctest -L fuzz --output-on-failure -j "$(nproc)" "$@"
