#!/usr/bin/env bash
# Runs the built program as shipped, worked by a preloaded user, and checks that the run
# left its home folder, its working folder and the temporary folders as they were: once with
# TMPDIR on a folder of its own, once with the system's /tmp.
#   leaves_no_files.sh <morvane> <auto-user library> <scratch folder>
set -euo pipefail

# Other programs on the machine, compilers and tests among them, come and go in /tmp too: the
# script runs with an empty /tmp of its own, in a mount namespace of its own, so that only the
# program's own files count. As root or in a user namespace every mount is made private; a
# chroot whose / is no mount point refuses that, and there only /tmp's own mount is. Where
# none of these is allowed it watches the shared /tmp. A tree that is itself in /tmp, the
# program's or this script's, is put back into the empty /tmp from the descriptor of the one
# it covers, so that both runs see it alike.
if [ -z "${LEAVES_NO_FILES_OWN_TMP:-}" ]; then
    LEAVES_NO_FILES_KEEP=
    for path in "$0" "$@"; do
        path=$(realpath -m "$path")
        case $path in /tmp/?*)
            path=${path#/tmp/}
            LEAVES_NO_FILES_KEEP+="${path%%/*}"$'\n'
            ;;
        esac
    done
    export LEAVES_NO_FILES_KEEP
    own_tmp='exec 3</tmp && mount -t tmpfs tmpfs /tmp &&
        printf %s "$LEAVES_NO_FILES_KEEP" | sort -u | while IFS= read -r name; do
            mkdir "/tmp/$name" && mount -c --rbind "/proc/self/fd/3/$name" "/tmp/$name" || exit 1
        done && exec 3<&- && exec "$0" "$@"'
    for namespace in "unshare -m" "unshare -rm" "unshare -m --propagation unchanged"; do
        inside=$own_tmp
        [ "${namespace##* }" = unchanged ] && inside="mount --make-rprivate /tmp && $own_tmp"
        if $namespace sh -c "$inside" true 2>/dev/null; then
            export LEAVES_NO_FILES_OWN_TMP=1
            exec $namespace sh -c "$inside" bash "$0" "$@"
        fi
    done
fi

program=$(realpath "$1")
auto_user=$(realpath "$2")
scratch=$(realpath -m "$3")

# A sanitizer's run-time has to come first among the preloaded libraries. Only the program
# gets them: preloaded into timeout, a sanitizer's run-time can hang it after its child ends.
preload=$auto_user
sanitizer=$(ldd "$program" | awk '/libasan/ { print $3 }' || true)
[ -n "$sanitizer" ] && preload="$sanitizer $auto_user"

rm -rf "$scratch"
mkdir -p "$scratch/home" "$scratch/work" "$scratch/tmp"
failed=0

# run <TMPDIR for the program, or nothing for none>
run() {
    local temporary=(-u TMPDIR)
    [ -n "$1" ] && temporary=(TMPDIR="$1")
    (cd "$scratch/work" &&
        env -u XDG_RUNTIME_DIR -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME \
            -u XDG_STATE_HOME "${temporary[@]}" HOME="$scratch/home" QT_QPA_PLATFORM=offscreen \
            timeout 60 env LD_PRELOAD="$preload" "$program") >"$scratch/stdout" || true
    # The preloaded user worked the dialog: the all-channel read reached standard output.
    if [ "$(grep -c '^channel ' "$scratch/stdout")" != 32 ] ||
        ! grep -q '^total channel len: 8$' "$scratch/stdout"; then
        echo "the program was not worked to its end" >&2
        failed=1
    fi
}

expect_empty() {
    local left
    left=$(find "$1" -mindepth 1)
    if [ -n "$left" ]; then
        echo "the run left in $2:" >&2
        echo "$left" >&2
        failed=1
    fi
}

run "$scratch/tmp"
expect_empty "$scratch/home" "the home folder"
expect_empty "$scratch/work" "the working folder"
expect_empty "$scratch/tmp" "TMPDIR"

before=$(ls -A /tmp)
run ""
after=$(ls -A /tmp)
expect_empty "$scratch/home" "the home folder"
expect_empty "$scratch/work" "the working folder"
if [ "$before" != "$after" ]; then
    echo "the run changed /tmp:" >&2
    diff <(echo "$before") <(echo "$after") >&2 || true
    failed=1
fi

rm -rf "$scratch"
exit $failed
