"""Screen readers: on an accessibility bus of the test's own (a private session bus with
AT-SPI's bus launcher on it, since CI has no session), the tree a screen reader reads names
the dialog as a dialog, each field by its label, the caption's buttons by what they do, the
read-only field as read-only, and a message box as an alert that carries its text."""

import json
import os
import signal
import subprocess
import sys
import unittest

from session import STARTUP_TIMEOUT, ProgramTestCase, wait_for

MESSAGE = "No module or module is wrong or something wrong"
# Debian's pyatspi is for the system interpreter, whichever runs the tests.
TREE_PYTHON = os.environ.get("MORVANE_ATSPI_PYTHON", sys.executable)
TREE_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "accessibility_tree.py")
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"


class AccessibilityBus:
    """A session bus in the scratch folder and AT-SPI's bus launcher on it, each in a process
    group of its own, which is stopped with whatever it started. The launcher's own bus lives
    in a runtime folder of the test's, never beside a desktop's."""

    def __init__(self, workdir, display):
        socket = os.path.join(workdir, "session-bus")
        runtime = os.path.join(workdir, "bus-runtime")
        os.mkdir(runtime, 0o700)
        self.address = "unix:path=" + socket
        self.env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=self.address, DISPLAY=display,
                        XDG_RUNTIME_DIR=runtime)
        self._groups = []
        self._start(["dbus-daemon", "--session", "--nofork", "--nosyslog",
                     "--address=" + self.address], "the session bus")
        wait_for(lambda: os.path.exists(socket), "the session bus's socket", STARTUP_TIMEOUT)
        self._start([BUS_LAUNCHER, "--launch-immediately"], "AT-SPI's bus launcher")

    def _start(self, command, what):
        try:
            process = subprocess.Popen(command, env=self.env, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                       start_new_session=True)
        except FileNotFoundError as missing:
            raise RuntimeError(f"{what} cannot start: {missing}") from None
        self._groups.append(process)

    def tree(self, application):
        done = subprocess.run([TREE_PYTHON, TREE_SCRIPT, application], env=self.env,
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=30)
        if done.returncode != 0:
            raise RuntimeError("reading the accessibility tree failed: " +
                               done.stderr.decode(errors="replace"))
        return json.loads(done.stdout)

    def stop(self):
        for process in reversed(self._groups):
            if process.poll() is None:
                os.killpg(process.pid, signal.SIGTERM)
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
            process.stderr.close()


def first(nodes, **wanted):
    return next((node for node in nodes
                 if all(node[key] == value for key, value in wanted.items())), None)


class ScreenReader(ProgramTestCase):
    def setUp(self):
        super().setUp()
        self.bus = AccessibilityBus(self.workdir, self.server.display)
        self.addCleanup(self.bus.stop)

    def start_heard(self, script=None):
        heard = {"DBUS_SESSION_BUS_ADDRESS": self.bus.address,
                 "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}
        return self.start(script=dict(heard, **(script or {})))

    def heard(self, condition, what):
        return wait_for(lambda: condition(self.bus.tree("morvane")), what, STARTUP_TIMEOUT)

    def test_the_dialog_its_fields_and_buttons(self):
        self.start_heard()
        tree = self.heard(lambda nodes: first(nodes, role="dialog") and nodes, "the dialog")
        self.assertEqual((tree[0]["role"], tree[0]["name"]), ("dialog", "morvane"))
        fields = [node for node in tree if node["role"] in ("combo box", "text")
                  and node["labelled_by"]]
        self.assertEqual([(node["role"], node["labelled_by"]) for node in fields],
                         [("combo box", ["Slot"]), ("text", ["Total Channels"]),
                          ("text", ["Channel which is readed"]), ("text", ["AI Value(float)"])])
        for node in fields[1:]:
            self.assertEqual(node["name"], node["labelled_by"][0])
            self.assertEqual("read only" in node["states"], node["name"] == "AI Value(float)")
        buttons = [node["name"] for node in tree if node["role"] == "push button"]
        self.assertEqual(buttons, ["OK", "Close", "Read AI", "Read AI All"])

    def test_the_message_box_is_an_alert_with_its_text(self):
        self.start_heard(script={"PACSDK_READS": "fail"})
        self.heard(lambda nodes: first(nodes, role="dialog"), "the dialog")
        self.server.keys(*["Tab"] * 4, "space")
        alert = self.heard(lambda nodes: first(nodes, role="alert"), "the message box")
        self.assertEqual(alert["description"], MESSAGE)
        self.assertEqual(alert["name"], "morvane")


if __name__ == "__main__":
    unittest.main()
