"""The trend as a user meets it: `pacsdk trend` against the Modbus test server, as a report
drawn offscreen or as a window on Xvfb, and what can be read from outside it: its CSV, the
pixels of its PNG or of its window, its standard error, the server's count of requests."""

import csv
import os
import re
import subprocess
import tempfile

from session import STEP_TIMEOUT, wait_for

PACSDK_TOOL = os.environ.get("PACSDK_TOOL", "")
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SERVER = os.path.join(SOURCE, "tests", "pacsdk", "modbus_test_server.py")
TITLE = "pacsdk trend: slot 1"

# The lines' colours, channel by channel, as the trend draws them.
CHANNEL_COLOURS = [(0x00, 0x72, 0xB2), (0xD5, 0x5E, 0x00), (0x00, 0x9E, 0x73)]


class ModbusServer:
    """The test server with a unit 1 of float32_abcd values, told new values or silence."""

    def __init__(self, values, extra_units=()):
        listing = ",".join(str(value) for value in values)
        self.process = subprocess.Popen(
            [SERVER, "tcp", f"1=float32_abcd:{listing}", *extra_units],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        ready = self.process.stdout.readline().split()
        if ready[:1] != ["ready"]:
            raise RuntimeError("the Modbus server did not start")
        self.port = int(ready[1])

    def tell(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()
        return self.process.stdout.readline().split()

    def requests(self):
        return int(self.tell("stats")[0])

    def serve(self, values):
        assert self.tell("set 1=float32_abcd:" + ",".join(map(str, values))) == ["ok"]

    def silence(self, seconds):
        assert self.tell(f"silence {seconds}") == ["ok"]

    def stop(self):
        self.process.stdin.close()
        self.process.wait(timeout=STEP_TIMEOUT)
        self.process.stdout.close()


def backplane_file(folder, port, slots):
    """A file of TCP slots at the server: {slot: (unit, channels, timeout_ms)}."""
    path = os.path.join(folder, "backplane.toml")
    with open(path, "w", encoding="utf-8") as file:
        for slot, (unit, channels, timeout_ms) in slots.items():
            file.write(f'[slot.{slot}]\ntransport = "tcp"\nhost = "127.0.0.1"\nport = {port}\n'
                       f'unit = {unit}\nchannels = {channels}\nformat = "float32_abcd"\n'
                       f"timeout_ms = {timeout_ms}\n")
    return path


def trend_environment(config, display=None):
    env = {key: value for key, value in os.environ.items()
           if not key.startswith(("QT_", "PACSDK_"))}
    env.update(PACSDK_CONFIG=config, XDG_RUNTIME_DIR=tempfile.mkdtemp(prefix="trend-runtime-"))
    os.chmod(env["XDG_RUNTIME_DIR"], 0o700)
    if display:
        env.update(DISPLAY=display, QT_QPA_PLATFORM="xcb")
    return env


def csv_rows(path):
    """The header's names and the rows, each a dict by those names, as `watch` writes them."""
    with open(path, encoding="utf-8", newline="") as file:
        reader = csv.DictReader(file)
        return reader.fieldnames, list(reader)


def read_picture(path_or_bytes):
    """(width, height, rgb bytes) of a picture, through ImageMagick."""
    data = subprocess.run(["convert", path_or_bytes, "-depth", "8", "ppm:-"],
                          capture_output=True, check=True, timeout=STEP_TIMEOUT).stdout
    return decode_ppm(data)


def decode_ppm(data):
    header = re.match(rb"(P6)\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    assert header and header[4] == b"255"
    return int(header[2]), int(header[3]), data[header.end():]


def _within(value, tolerance):
    """A byte table that turns each byte into 1 when it is near the value, else 0."""
    return bytes(1 if abs(byte - value) <= tolerance else 0 for byte in range(256))


def colour_rows(picture, colour, tolerance=40):
    """{y: the columns in row y whose pixel is near the colour}. Each of red, green and blue
    goes through a table to ones and zeros, and the rows are combined as whole integers, so
    that a picture of a window takes milliseconds, not seconds."""
    width, height, pixels = picture
    tables = [_within(value, tolerance) for value in colour]
    rows = {}
    for y in range(height):
        line = pixels[y * width * 3:(y + 1) * width * 3]
        combined = -1
        for component, table in enumerate(tables):
            combined &= int.from_bytes(line[component::3].translate(table), "big")
        if combined:
            marks = combined.to_bytes(width, "big")
            rows[y] = [found.start() for found in re.finditer(b"\x01", marks)]
    return rows


def line_row(picture, colour):
    """The row where a flat line of the colour runs: the row with most pixels of it, which a
    legend's small square never has."""
    rows = colour_rows(picture, colour)
    assert rows, f"no pixel of the colour {colour}"
    return max(rows, key=lambda y: len(rows[y]))


def widest_hole(columns):
    """The most columns missing between two that are there."""
    return max((later - earlier - 1 for earlier, later in zip(columns, columns[1:])),
               default=0)


def wait_for_window(server, title=TITLE):
    (window,) = wait_for(lambda: server.windows_titled(title), f"the window {title}",
                         timeout=20)
    return window
