#!/bin/bash
# The package target, without one of the tools that cpack works out the package's Depends
# with, refuses in one line that names the tool, and makes no package.
# usage: package_refusal.sh BUILD_DIR
set -euo pipefail
source "$(dirname "$0")/vnc_common.sh"
build=$1

bin=$(mktemp -d)
trap 'rm -rf "$bin"' EXIT
debs() { find "$build" -maxdepth 1 -name '*.deb' -printf '%f %T@\n' | sort; }
before=$(debs)

# hidden tool, and the Debian package named in the line
for row in "file file" "dpkg-shlibdeps dpkg-dev"; do
    read -r tool package <<<"$row"
    # The PATH of the machine without that one tool.
    rm -f "$bin"/*
    for dir in /usr/local/bin /usr/bin /bin; do
        for program in "$dir"/*; do
            name=${program##*/}
            [ "$name" = "$tool" ] || [ -e "$bin/$name" ] || ln -s "$program" "$bin/$name"
        done
    done
    status=0
    output=$(PATH=$bin cmake --build "$build" --target package 2>&1) || status=$?
    [ "$status" -ne 0 ] || fail "without $tool the package target succeeded"
    lines=$(grep -c '^package: ' <<<"$output" || true)
    [ "$lines" = 1 ] || fail "without $tool: $lines lines of the check:"$'\n'"$output"
    grep -q "^package: .*$tool (package $package)" <<<"$output" ||
        fail "without $tool the line names neither it nor $package:"$'\n'"$output"
    ! grep -q "^CPack" <<<"$output" || fail "without $tool cpack ran:"$'\n'"$output"
done
[ "$(debs)" = "$before" ] || fail "a package was made"
echo "package_refusal: each missing tool refused in one line"
