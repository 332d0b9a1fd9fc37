"""No screen: with no display, a stale one, a framebuffer that is not there, or a Wayland
session without Qt's Wayland screen, the program prints one line that says which screen it
could not open and what to set, and exits with 1, never with an abort. Qt's lines that only
look like faults stay out of its output; every other line of Qt's still reaches it."""

import glob
import os
import subprocess
import tempfile
import unittest

from session import MORVANE_EXE

SUFFIX = "; set DISPLAY, or QT_QPA_PLATFORM for another screen"
AUTO_USER = os.path.join(os.path.dirname(MORVANE_EXE), "libmorvane_auto_user.so")


def unused_x_display():
    number = 4093
    while os.path.exists(f"/tmp/.X11-unix/X{number}") or os.path.exists(f"/tmp/.X{number}-lock"):
        number += 1
    return f":{number}"


def run(environment, command=None):
    """Runs the program with only the given screen settings (None unsets one); returns its
    exit code and the lines of its standard error."""
    env = {key: value for key, value in os.environ.items()
           if not key.startswith("QT_") and key not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(environment)
    env = {key: value for key, value in env.items() if value is not None}
    done = subprocess.run(command or [MORVANE_EXE], env=env, stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=60)
    return done.returncode, done.stderr.decode(errors="replace").splitlines()


def mount_namespace():
    """The unshare command for a mount namespace whose mounts stay out of everyone else's:
    root's own, or a user namespace's for anyone else."""
    command = ["unshare", "-m"] if os.geteuid() == 0 else ["unshare", "--user",
                                                          "--map-root-user", "-m"]
    with open("/proc/self/mountinfo") as mounts:
        fields = [line.split() for line in mounts]
    if any(field[4] == "/" for field in fields):
        return command
    # In a chroot whose root is no mount of its own, unshare cannot make "/" private; that is
    # safe to leave only while no mount here passes its changes on to other namespaces.
    shared = [field[4] for field in fields if any(f.startswith("shared:") for f in field[6:])]
    if shared:
        raise AssertionError(f"a mount namespace here would share mounts with the system: {shared}")
    return command + ["--propagation", "unchanged"]


class NoScreen(unittest.TestCase):
    def setUp(self):
        self.workdir = tempfile.TemporaryDirectory(prefix="morvane-no-screen-")
        self.addCleanup(self.workdir.cleanup)
        self.runtime = os.path.join(self.workdir.name, "runtime")
        os.mkdir(self.runtime, 0o700)

    def expect_one_line(self, environment, failure, command=None):
        code, lines = run(dict(environment, XDG_RUNTIME_DIR=self.runtime), command)
        self.assertEqual((code, lines), (1, ["morvane: " + failure + SUFFIX]))

    def test_each_missing_screen_is_one_line_and_exit_1(self):
        stale = unused_x_display()
        nowhere = os.path.join(self.workdir.name, "nowhere")
        cases = [
            ("no display", {}, "no X display is set (DISPLAY)"),
            ("a stale X display", {"DISPLAY": stale}, f'cannot open the X display "{stale}"'),
            ("no framebuffer", {"QT_QPA_PLATFORM": "linuxfb:fb=" + nowhere},
             'cannot open the screen of Qt\'s "linuxfb" platform'),
            ("no Wayland compositor", {"QT_QPA_PLATFORM": "wayland", "WAYLAND_DISPLAY": nowhere},
             f'cannot open the Wayland display "{nowhere}"'),
        ]
        for what, environment, failure in cases:
            with self.subTest(what):
                self.expect_one_line(environment, failure)

    def test_a_wayland_session_without_qt6_wayland(self):
        # Qt's Wayland plugins are hidden in a mount namespace of the program's own.
        plugins = glob.glob("/usr/lib/*/qt6/plugins/platforms/libqwayland*.so")
        hide = "".join(f"mount --bind /dev/null {plugin} && " for plugin in plugins)
        command = mount_namespace() + ["sh", "-c", hide + 'exec "$0"', MORVANE_EXE]
        self.expect_one_line({"WAYLAND_DISPLAY": "wayland-0"},
                             "the Wayland screen needs the package qt6-wayland, "
                             "and no X display is set (DISPLAY)", command)

    def test_only_lines_that_look_like_faults_are_left_out(self):
        # On a platform that cannot raise windows, a preloaded user works the dialog to its
        # end; each case leaves one line of Qt's to be printed as Qt prints it.
        uncreatable = os.path.join(self.workdir.name, "missing", "runtime")
        cases = [
            ("a setting Qt warns about, without XDG_RUNTIME_DIR",
             {"QT_SCALE_FACTOR_ROUNDING_POLICY": "nosuch", "XDG_RUNTIME_DIR": None},
             "Unknown scale factor rounding policy: nosuch."),
            ("a line without a category", {"XDG_RUNTIME_DIR": uncreatable},
             f"QStandardPaths: error creating runtime directory '{uncreatable}'"),
        ]
        for what, environment, line in cases:
            with self.subTest(what):
                code, lines = run(dict(environment, QT_QPA_PLATFORM="offscreen",
                                       LD_PRELOAD=AUTO_USER))
                self.assertEqual(code, 0)
                # Without a backplane file the library says once that it simulates one.
                self.assertEqual(len(lines), 2, lines)
                self.assertTrue(lines[0].startswith(line), lines)
                self.assertTrue(lines[1].startswith("pacsdk: no backplane file ("), lines)


if __name__ == "__main__":
    unittest.main()
