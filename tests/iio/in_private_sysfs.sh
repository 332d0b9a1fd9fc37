#!/bin/sh
# Runs a command in a mount namespace of its own with an empty tmpfs on /sys/bus, where the
# command may build a fake /sys/bus/iio/devices that libiio's local backend reads as real
# devices, one on /sys/class, where it may build a fake /sys/class/hwmon of sensor chips, and
# one on /sys/dev/char, where it may give a serial line's adapter a latency timer. Nothing of
# it is seen outside the namespace.
#
# As root (a CI chroot refuses user namespaces) the namespace is a plain one; as any other
# user it lives in a user namespace where that user is root. When neither can be made this
# fails with the reason: the tests that need it must not pass without it.
# usage: in_private_sysfs.sh COMMAND [ARGUMENT...]
set -eu

# The namespace's copy of /sys is made private before anything is mounted under it, so that
# the mount cannot reach the system's /sys. unshare's own --propagation private would do that
# for every mount from / down, which a chroot whose / is no mount point refuses (EINVAL).
inside='mount --make-rprivate /sys && mount -t tmpfs -o mode=0755 fake-sysfs /sys/bus &&
    mount -t tmpfs -o mode=0755 fake-sysfs /sys/class &&
    mount -t tmpfs -o mode=0755 fake-sysfs /sys/dev/char && exec "$@"'

if [ "$(id -u)" -eq 0 ]; then
    namespace="unshare --mount --propagation unchanged"
else
    namespace="unshare --user --map-root-user --mount --propagation unchanged"
fi

# Tried first with a command that does nothing, so that a failing namespace is told apart
# from a failing test.
if ! reason=$($namespace sh -c "$inside" sh true 2>&1); then
    echo "in_private_sysfs.sh: cannot make a private mount namespace with /sys/bus," \
        "/sys/class and /sys/dev/char on tmpfs" \
        "($namespace): $reason" >&2
    exit 1
fi
exec $namespace sh -c "$inside" sh "$@"
