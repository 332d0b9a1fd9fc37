#!/usr/bin/python3
"""How soon the trend's window answers a key while its read hangs: the window on its own
Xvfb, slot 1 a Modbus unit that never answers (each read waits its whole 4 s timeout), and
Space pressed 20 times through xdotool, half a second apart. Each time the window's control row is grabbed from the
X server until it shows the other label (Pause, Resume); the figure is the time from the key
sent to the first grab that shows it, a bound that includes one grab. Figures only.

    bench/trend_input_latency.py BUILD_DIR [answering]

With "answering" the unit answers every read at once: the same measure with no read hanging,
the yardstick of the figure."""

import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
# The end-to-end helpers read the dialog's template from the build at import.
os.environ.setdefault("MORVANE_RESOURCES", os.path.join(
    sys.argv[1] if len(sys.argv) > 1 else "build", "wce_resources", "morvane_resources.res"))

from session import XServer, wait_for  # noqa: E402
from trend_session import ModbusServer, backplane_file, trend_environment, wait_for_window  # noqa: E402

PRESSES = 20


def control_row(server, window):
    _, _, _, _, width, height = window
    return subprocess.run(
        ["import", "-window", str(window[0]), "-crop", f"{width}x60+0+{height - 60}", "ppm:-"],
        env=dict(os.environ, DISPLAY=server.display), capture_output=True, check=True).stdout


def main(build, answering):
    folder = os.path.join("/tmp", f"trend-latency-{os.getpid()}")
    os.makedirs(folder, exist_ok=True)
    modbus = ModbusServer([0.0], ["2=stall"])
    config = backplane_file(folder, modbus.port, {1: (1 if answering else 2, 1, 4000)})
    server = XServer(1024, 768)
    trend = subprocess.Popen([os.path.join(build, "bin", "pacsdk"), "trend", "1", "--interval",
                              "50", "--span", "10"],
                             env=trend_environment(config, server.display),
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window = wait_for_window(server)
        server.run("xdotool", "windowfocus", "--sync", str(window[0]))
        wait_for(lambda: modbus.requests() >= 1, "the first read sent")
        latencies, grabs = [], []
        for _ in range(PRESSES):
            started = time.monotonic()
            before = control_row(server, window)
            grabs.append(time.monotonic() - started)
            sent = time.monotonic()
            server.run("xdotool", "key", "space")
            while control_row(server, window) == before:
                pass
            latencies.append(time.monotonic() - sent)
            # Spread over several hung reads, each 4 s.
            time.sleep(0.5)
        reads = "answered reads" if answering else "hung reads"
        print(f"key to repaint, {PRESSES} presses over {modbus.requests()} {reads}: median {1000 * statistics.median(latencies):.1f} ms, "
              f"most {1000 * max(latencies):.1f} ms (a grab takes "
              f"{1000 * statistics.median(grabs):.1f} ms, xdotool's start included)")
    finally:
        trend.kill()
        trend.wait()
        server.stop()
        modbus.stop()


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:] == ["answering"])
