#!/usr/bin/env bash
# Builds the whole suite with AddressSanitizer and UndefinedBehaviorSanitizer in a build folder
# of its own and runs every test there. Any report ends the process that made it with a
# failing exit code, so one report fails the run.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
build=${MORVANE_ASAN_BUILD_DIR:-$top/build-asan}

cmake -S "$top" --preset asan -B "$build"
cmake --build "$build"

# Reports also go to files, so that one from a program that a test starts and whose exit code
# the test does not look at still fails the run.
reports=$build/sanitizer-reports
rm -rf "$reports"
mkdir -p "$reports"

# verify_asan_link_order=0: the end-to-end tests put an instrumented stand-in for the I/O
# library in front of the program with LD_PRELOAD; it brings the same runtime, so the order
# check has nothing to protect there.
export ASAN_OPTIONS=halt_on_error=1:exitcode=86:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:verify_asan_link_order=0:log_path=$reports/asan
export UBSAN_OPTIONS=halt_on_error=1:exitcode=86:print_stacktrace=1:report_error_type=1:log_path=$reports/ubsan
export LSAN_OPTIONS=exitcode=86:suppressions=$top/tests/sanitizers/lsan.supp:print_suppressions=0

cd "$build"
status=0
ctest --output-on-failure -j "$(nproc)" "$@" || status=$?
# LeakSanitizer notes a thread that ended while it was stopping them all; that note alone is no
# report, and the leak check it warns about still reports a leak it finds.
for note in "$reports"/*; do
    [ -f "$note" ] || continue
    if ! grep -qv 'Running thread [0-9]* was not suspended. False leaks are possible.' "$note"; then
        echo "run-sanitized-tests.sh: $(cat "$note")" >&2
        rm "$note"
    fi
done
if [ -n "$(ls -A "$reports")" ]; then
    echo "Sanitizer reports:" >&2
    cat "$reports"/* >&2
    status=1
fi
exit "$status"
