"""`pacsdk trend` against the Modbus test server: as a report drawn on Qt's offscreen platform
and as a window on Xvfb's xcb, its lines stand where the served values put them, a gateway
that falls silent for 2 s is a gap and a failure line, pause freezes the window while the
polls go on, and a read that hangs for its whole timeout never holds up the window."""

import os
import subprocess
import time
import unittest

from session import STEP_TIMEOUT, ProgramTestCase, dynamic_section, wait_for
from trend_session import (CHANNEL_COLOURS, PACSDK_TOOL, ModbusServer, backplane_file,
                           colour_rows, csv_rows, line_row, read_picture, trend_environment,
                           wait_for_window, widest_hole)

# Three channels whose lines stand at known heights: 0, 100 and a quarter of the way up.
KNOWN_VALUES = [0.0, 100.0, 25.0]
CHANNEL_COLUMNS = [f"slot 1 channel {channel}" for channel in range(3)]


def values_of(row):
    return [row[column] for column in CHANNEL_COLUMNS]


class TrendCase(ProgramTestCase):
    def setUp(self):
        self.assertTrue(os.access(PACSDK_TOOL, os.X_OK), "PACSDK_TOOL names no program")
        super().setUp()

    def start_modbus(self, values, extra_units=(), slots=None):
        modbus = ModbusServer(values, extra_units)
        self.addCleanup(modbus.stop)
        self.config = backplane_file(self.workdir, modbus.port, slots or {1: (1, 3, 300)})
        return modbus

    def report(self, *arguments):
        """Runs a report to its end; returns (exit code, standard error, csv, png)."""
        csv, png = (os.path.join(self.workdir, name) for name in ("trend.csv", "trend.png"))
        done = subprocess.run([PACSDK_TOOL, "trend", *arguments, "--csv", csv, "--png", png],
                              env=trend_environment(self.config), capture_output=True,
                              text=True, timeout=60)
        return done.returncode, done.stderr, csv, png

    def start_window(self, *arguments):
        with open(os.path.join(self.workdir, "stderr"), "wb") as errors:
            process = subprocess.Popen([PACSDK_TOOL, "trend", *arguments],
                                       env=trend_environment(self.config, self.server.display),
                                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                       stderr=errors)

        def stop():
            if process.poll() is None:
                process.kill()
            process.wait()

        self.addCleanup(stop)
        window = wait_for_window(self.server)
        # With no window manager to give it, the keys go where the focus is put.
        self.server.run("xdotool", "windowfocus", "--sync", str(window[0]))
        return window

    def error_text(self):
        with open(os.path.join(self.workdir, "stderr"), encoding="utf-8") as errors:
            return errors.read()

    def window_picture(self, window):
        return self.server.picture(window[0])

    def assert_lines_at_known_values(self, picture):
        rows = [line_row(picture, colour) for colour in CHANNEL_COLOURS]
        # Higher values stand higher; a quarter of the way from 0 to 100 within two pixels.
        self.assertLess(rows[1], rows[0])
        quarter = rows[0] + (rows[1] - rows[0]) / 4
        self.assertAlmostEqual(rows[2], quarter, delta=2, msg=f"rows {rows}")


class TrendReport(TrendCase):
    def test_the_csv_and_the_png_follow_the_served_values(self):
        modbus = self.start_modbus(KNOWN_VALUES)
        code, errors, csv, png = self.report("1", "--interval", "20", "--span", "10",
                                             "--count", "40")
        self.assertEqual(code, 0, errors)
        header, rows = csv_rows(csv)
        self.assertEqual(header, ["time", "controller", *CHANNEL_COLUMNS, "slot 1 status",
                                  "overran"])
        self.assertEqual(len(rows), 40)
        for row in rows:
            self.assertEqual(values_of(row), ["0", "100", "25"], row)
            self.assertEqual(row["slot 1 status"], "", row)
        self.assertGreaterEqual(modbus.requests(), 40)
        self.assert_lines_at_known_values(read_picture(png))

    def test_a_silent_gateway_is_a_gap_and_its_lines_then_the_trend_goes_on(self):
        modbus = self.start_modbus(KNOWN_VALUES)
        process = subprocess.Popen(
            [PACSDK_TOOL, "trend", "1", "--interval", "50", "--span", "10", "--count", "80",
             "--csv", os.path.join(self.workdir, "trend.csv"),
             "--png", os.path.join(self.workdir, "trend.png")],
            env=trend_environment(self.config), stderr=subprocess.PIPE, text=True)
        self.addCleanup(process.wait)
        wait_for(lambda: modbus.requests() >= 20, "20 polls")
        modbus.silence(2)
        errors = process.communicate(timeout=60)[1]
        self.assertEqual(process.returncode, 1, "a failed poll makes the report's exit 1")
        _, rows = csv_rows(os.path.join(self.workdir, "trend.csv"))
        failed = [index for index, row in enumerate(rows) if values_of(row) == ["", "", ""]]
        self.assertGreaterEqual(len(failed), 4, "2 s of silence at a 300 ms timeout")
        self.assertIn("slot 1 (tcp 127.0.0.1:", rows[failed[0]]["slot 1 status"])
        self.assertIn("pacsdk: slot 1 (tcp 127.0.0.1:", errors)
        # Values before the silence and again after it.
        self.assertGreater(failed[0], 10)
        self.assertEqual(values_of(rows[-1]), ["0", "100", "25"])
        line = colour_rows(read_picture(os.path.join(self.workdir, "trend.png")),
                           CHANNEL_COLOURS[1])
        columns = max(line.values(), key=len)
        self.assertGreater(widest_hole(columns), 20, "a gap of 2 s of a 10 s span")

    def test_the_tool_itself_loads_no_qt(self):
        needed = [value for tag, value in dynamic_section(PACSDK_TOOL) if tag == "NEEDED"]
        self.assertTrue(needed)
        self.assertEqual([library for library in needed if "Qt" in library], [], needed)

    def test_without_a_display_a_window_is_refused_in_one_line(self):
        self.start_modbus(KNOWN_VALUES)
        env = trend_environment(self.config)
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        done = subprocess.run([PACSDK_TOOL, "trend", "1"], env=env, capture_output=True,
                              text=True, timeout=STEP_TIMEOUT)
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stderr.splitlines()[-1:],
                         ["pacsdk: the trend's window needs a display: set DISPLAY, or write "
                          "a report with --count and --png"])


class TrendWindow(TrendCase):
    def test_the_lines_stand_where_the_values_put_them(self):
        self.start_modbus(KNOWN_VALUES)
        window = self.start_window("1", "--interval", "50", "--span", "10")
        picture = wait_for(lambda: self.lines_drawn(window), "the three lines drawn")
        self.assert_lines_at_known_values(picture)
        self.screenshot("lines", window=window[0])

    def lines_drawn(self, window):
        picture = self.window_picture(window)
        rows = [colour_rows(picture, colour) for colour in CHANNEL_COLOURS]
        return picture if all(max(map(len, row.values()), default=0) > 40 for row in rows) \
            else None

    def test_pause_freezes_the_view_while_the_polls_go_on(self):
        modbus = self.start_modbus(KNOWN_VALUES)
        window = self.start_window("1", "--interval", "50", "--span", "10")
        wait_for(lambda: self.lines_drawn(window), "the three lines drawn")
        self.server.keys("space")
        time.sleep(0.3)  # the key's repaint
        frozen = self.window_picture(window)
        polls = modbus.requests()
        modbus.serve([50.0, 60.0, 70.0])
        wait_for(lambda: modbus.requests() >= polls + 10, "ten polls more")
        self.assertEqual(self.window_picture(window), frozen, "the paused view changed")
        self.server.keys("space")
        wait_for(lambda: self.window_picture(window) != frozen, "the view going on")

    def test_a_hanging_read_never_holds_up_the_window(self):
        # Slot 1's unit never answers: each read waits its whole 4 s.
        modbus = self.start_modbus(KNOWN_VALUES, extra_units=["2=stall"],
                                   slots={1: (2, 3, 4000)})
        window = self.start_window("1", "--interval", "50", "--span", "10")
        wait_for(lambda: modbus.requests() >= 1, "the first read sent")
        started = time.monotonic()
        before = self.window_picture(window)
        for key in ["space", "space", "space"]:
            self.server.keys(key)
            after = wait_for(lambda: self.changed(window, before), "the window answering",
                             timeout=1)
            before = after
        self.assertLess(time.monotonic() - started, 4.0, "all within the one hanging read")
        self.assertNotIn("pacsdk: slot 1", self.error_text(), "the read ended before")
        self.assertEqual(modbus.requests(), 1, "a second read began")

    def changed(self, window, before):
        picture = self.window_picture(window)
        return picture if picture != before else None


if __name__ == "__main__":
    unittest.main()
