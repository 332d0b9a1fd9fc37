"""An accessibility bus of a test's own: a private session bus with AT-SPI's bus launcher on
it, since CI has no session, and the tree a screen reader reads from it."""

import json
import os
import signal
import subprocess
import sys

from session import STARTUP_TIMEOUT, wait_for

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

    def program_environment(self):
        return {"DBUS_SESSION_BUS_ADDRESS": self.address,
                "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}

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


def heard(bus, condition, what, application="morvane"):
    """Waits until condition() takes the application's tree; returns what it gave."""
    return wait_for(lambda: condition(bus.tree(application)), what, STARTUP_TIMEOUT)
