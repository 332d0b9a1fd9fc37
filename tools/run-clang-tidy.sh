#!/usr/bin/env bash
# Runs clang-tidy with the committed .clang-tidy over every file of ours that the build
# folder compiles; a single warning fails the run.
# usage: tools/run-clang-tidy.sh [BUILD_DIR]   (a configured build; build/ by default)
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}

status=0
# The build's compiler may be GCC, whose own warning options clang does not know.
output=$(run-clang-tidy -p "$build" -quiet -j "$(nproc)" -extra-arg=-Wno-unknown-warning-option \
    "^$top/(app|ui|io|platform|tests|bench|tools)/" 2>&1) || status=$?
output=$(sed 's/\x1b\[[0-9;]*m//g' <<<"$output")
if [ "$status" -ne 0 ] || grep -q "warning:\|error:" <<<"$output"; then
    grep -A4 "warning:\|error:" <<<"$output" >&2 || echo "$output" >&2
    exit 1
fi
echo "clang-tidy: no warnings"
