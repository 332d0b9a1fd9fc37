"""Wayland: the program on Qt's wayland platform under weston, which runs with its x11
backend inside the test's Xvfb so that xdotool's keys and pointer reach it and its output is
a picture of the Xvfb. A caption drag moves the window through the compositor, "Read AI"
shows the value (read back through the accessibility tree), a message box comes and goes
with the keys back on the dialog, and Escape ends the process, every time."""

import os
import signal
import subprocess
import time
import unittest

from accessibility_bus import AccessibilityBus, first, heard
from session import STARTUP_TIMEOUT, Program, ProgramTestCase, _is_caption, _pixel, wait_for

# The background is darker than any caption's blue, and no panel or on-screen keyboard
# covers the windows.
WESTON_CONFIG = """[core]
idle-time=0
[shell]
panel-position=none
background-color=0xff204060
[input-method]
path=/bin/true
"""
# How far a caption has to run across to be a caption.
CAPTION_RUN = 100


class Weston:
    """weston on the given X server, with a runtime folder and socket of its own."""

    def __init__(self, server, workdir):
        self.runtime = os.path.join(workdir, "weston-runtime")
        os.mkdir(self.runtime, 0o700)
        self.socket = "wayland-morvane"
        config = os.path.join(workdir, "weston.ini")
        with open(config, "w", encoding="utf-8") as file:
            file.write(WESTON_CONFIG)
        self._log = os.path.join(workdir, "weston.log")
        command = ["weston", "--backend=x11-backend.so", "--use-pixman",
                   f"--width={server.width}", f"--height={server.height}",
                   "--socket=" + self.socket, "--config=" + config, "--log=" + self._log]
        env = dict(os.environ, DISPLAY=server.display, XDG_RUNTIME_DIR=self.runtime)
        try:
            self._process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL,
                                             stdout=subprocess.DEVNULL,
                                             stderr=subprocess.DEVNULL, start_new_session=True)
        except FileNotFoundError:
            raise RuntimeError("weston cannot start: it is not installed") from None
        try:
            wait_for(self._listening, "weston's socket", STARTUP_TIMEOUT)
        except AssertionError:
            self.stop()
            raise
        self.window = wait_for(
            lambda: next((window[0] for window in server.windows()
                          if window[1].startswith("Weston Compositor")), None),
            "weston's window")

    def _listening(self):
        if self._process.poll() is not None:
            with open(self._log, encoding="utf-8", errors="replace") as log:
                raise RuntimeError("weston failed: " + log.read()[-2000:])
        return os.path.exists(os.path.join(self.runtime, self.socket))

    def program_environment(self):
        return {"QT_QPA_PLATFORM": "wayland", "WAYLAND_DISPLAY": self.socket,
                "XDG_RUNTIME_DIR": self.runtime}

    def stop(self):
        if self._process.poll() is None:
            os.killpg(self._process.pid, signal.SIGTERM)
        try:
            self._process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            os.killpg(self._process.pid, signal.SIGKILL)
            self._process.wait()


def captions(server):
    """The top-left corners of the captions on screen, from the top down: where a run of
    caption blue begins with none to its left and none above the run (which the holes of the
    title's letters have)."""
    width, height, pixels = server.picture()
    found = []
    for y in range(1, height):
        x = 1
        while x < width - CAPTION_RUN:
            if (_is_caption(_pixel(pixels, width, x, y)) and
                    not _is_caption(_pixel(pixels, width, x - 1, y)) and
                    all(_is_caption(_pixel(pixels, width, x + step, y)) and
                        not _is_caption(_pixel(pixels, width, x + step, y - 1))
                        for step in range(0, CAPTION_RUN, 10))):
                found.append((x, y))
                x += CAPTION_RUN
            x += 1
    return found


def drag(server, start, by, steps=12):
    """Drags with the left button from start by the given distance. weston's x11 backend
    moves its pointer by the X pointer's motions from where its own began, the output's
    corner: the X pointer goes to that corner first, so that both are in one place, and then
    in steps, with pauses that let the compositor take the press before the drag goes on."""
    def move_to(x, y, pause=0.02):
        server.run("xdotool", "mousemove", str(x), str(y))
        time.sleep(pause)

    move_to(0, 0, 0.3)
    for step in range(1, steps + 1):
        move_to(start[0] * step // steps, start[1] * step // steps)
    time.sleep(0.3)
    server.run("xdotool", "mousedown", "1")
    time.sleep(0.3)
    for step in range(1, steps + 1):
        move_to(start[0] + by[0] * step // steps, start[1] + by[1] * step // steps)
    time.sleep(0.3)
    server.run("xdotool", "mouseup", "1")
    time.sleep(0.3)


def escape_until_it_ends(server, program, timeout=10):
    """Presses Escape once a second until the program ends; fails after timeout."""
    def pressed_and_ended():
        server.keys("Escape")
        try:
            program.process.wait(timeout=1)
        except subprocess.TimeoutExpired:
            return False
        return True

    wait_for(pressed_and_ended, "Escape to end the program", timeout)


class Wayland(ProgramTestCase):
    def setUp(self):
        super().setUp()
        self.weston = Weston(self.server, self.workdir)
        self.addCleanup(self.weston.stop)
        # What the program shows and where its keys go, as a screen reader hears it.
        self.bus = AccessibilityBus(self.workdir, self.server.display)
        self.addCleanup(self.bus.stop)
        # Keys go to weston's window, and through it to the window it has made active.
        self.server.run("xdotool", "windowfocus", str(self.weston.window))

    def start_on_weston(self, script=None, record=True):
        """Starts the program on weston; returns it and its caption's corner once drawn and
        the dialog has the keys."""
        env = self.weston.program_environment()
        env.update(self.bus.program_environment())
        env.update(script or {})
        # Qt 6.4's Wayland client leaves its keymaps, its protocol objects and what its
        # unloaded plugins allocated for the process's end; under the leak checker this one
        # program is not checked for leaks. The window core's own are, in every other test.
        if "ASAN_OPTIONS" in os.environ:
            env["ASAN_OPTIONS"] = os.environ["ASAN_OPTIONS"] + ":detect_leaks=0"
        program = Program(self.server, self.workdir, record=record, script=env)
        self.addCleanup(program.stop)
        (caption,) = wait_for(lambda: captions(self.server), "the dialog", STARTUP_TIMEOUT)
        heard(self.bus, lambda nodes: first(nodes, role="combo box", name="0")
              and "focused" in first(nodes, role="combo box")["states"], "the keys on the dialog")
        return program, caption

    def test_drag_read_and_escape(self):
        # The simulated backplane's slot 0, channel 0.
        program, (x, y) = self.start_on_weston(record=False)
        drag(self.server, (x + 30, y + 5), (120, 84))
        wait_for(lambda: captions(self.server) == [(x + 120, y + 84)],
                 "the dialog where the caption was dragged to")
        self.screenshot("dragged")
        self.server.keys(*["Tab"] * 4, "space")
        heard(self.bus, lambda nodes: first(nodes, name="AI Value(float)", text="-5.000000"),
              'the value in "AI Value(float)"')
        self.screenshot("read")
        self.server.keys("Escape")
        program.wait_for_exit(timeout=10)
        self.assertEqual(program.process.returncode, 0)

    def test_message_box_then_keys_back_on_the_dialog(self):
        program, dialog = self.start_on_weston(script={"PACSDK_READS": "fail"})
        self.server.keys(*["Tab"] * 4, "space")
        wait_for(lambda: len(captions(self.server)) == 2, "the message box")
        self.screenshot("message_box")
        self.server.keys("Return")
        wait_for(lambda: captions(self.server) == [dialog], "the message box to go")
        # The compositor gives the keys back to the dialog a moment after the box has gone.
        escape_until_it_ends(self.server, program)

    def test_escape_ends_the_process_every_time(self):
        for run in range(10):
            with self.subTest(run=run):
                program, _ = self.start_on_weston()
                self.server.keys("Escape")
                program.wait_for_exit(timeout=10)
                self.assertEqual(program.process.returncode, 0)
                wait_for(lambda: captions(self.server) == [], "the dialog to go")

    def test_escape_ends_the_process_without_a_session_bus(self):
        # Started where no session bus is (a login over ssh), Qt 6.4's Wayland client hung in
        # its teardown, window still on screen, in about one run of twenty-five.
        for run in range(40):
            with self.subTest(run=run):
                program = Program(self.server, self.workdir,
                                  script=self.weston.program_environment())
                self.addCleanup(program.stop)
                wait_for(lambda: len(captions(self.server)) == 1, "the dialog", STARTUP_TIMEOUT)
                escape_until_it_ends(self.server, program)
                self.assertEqual(program.process.returncode, 0)
                wait_for(lambda: captions(self.server) == [], "the dialog to go")


if __name__ == "__main__":
    unittest.main()
