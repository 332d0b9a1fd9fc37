#!/bin/sh
# Run by the package target before cpack, which works out the package's Depends with
# dpkg-shlibdeps on the files that `file` finds to be programs and libraries: without either
# it would make a package that depends on neither Qt nor the C library. Says in one line what
# is missing, or why the build makes no package.
# usage: package_tools.sh [REFUSAL]   (the configure's reason for making no package, if any)
missing=""
command -v file >/dev/null 2>&1 || missing="$missing, file (package file)"
command -v dpkg-shlibdeps >/dev/null 2>&1 || missing="$missing, dpkg-shlibdeps (package dpkg-dev)"
if [ -n "$missing" ]; then
    echo "package: making the package needs${missing#,}: install it, or run tools/bootstrap test" >&2
    exit 1
fi
if [ -n "$1" ]; then
    echo "package: $1" >&2
    exit 1
fi
