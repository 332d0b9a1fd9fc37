#!/usr/bin/env bash
# Makes the README's picture the one the end-to-end tests took of the dialog as it opened
# in a real X server.
# usage: tests/e2e/refresh_readme_screenshot.sh BUILD_DIR   (after ctest -L e2e there)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
picture=${1:?usage: $0 BUILD_DIR}/e2e-screenshots/FocusAndTabStops.dialog.png
if [ ! -f "$picture" ]; then
    echo "$0: no $picture; run ctest -L e2e in $1 first" >&2
    exit 1
fi
# Without ImageMagick's time stamps the file changes only when the picture does.
convert "$picture" -strip "$top/docs/screenshot.png"
