"""The program as a user meets it: its own X server, the program as a process on Qt's
xcb platform, and what can be done and seen from outside it.

Everything here acts from outside the process: keys and clicks through xdotool, windows
through xwininfo and xdotool, the clipboard through xclip, pictures through ImageMagick,
the program's standard output through a pipe and its library calls through the journal of
the recording I/O library. Only processes started here are ever stopped."""

import fcntl
import os
import re
import select
import shlex
import shutil
import subprocess
import tempfile
import threading
import time
import unittest

import dialog_layout

MORVANE_EXE = os.environ.get("MORVANE_EXE", "")
RECORDING_PACSDK = os.environ.get("MORVANE_RECORDING_PACSDK", "")
SCREENSHOTS = os.environ.get("MORVANE_E2E_SCREENSHOTS", "")

# Generous: a loaded CI machine may be slow to start an X server or the program.
STARTUP_TIMEOUT = 20.0
STEP_TIMEOUT = 10.0
POLL_INTERVAL = 0.05
# fcntl's name for it from Python 3.10 on.
F_SETPIPE_SZ = getattr(fcntl, "F_SETPIPE_SZ", 1031)
KEY_DELAY_MS = "30"


def wait_for(condition, what, timeout=STEP_TIMEOUT):
    """Polls until condition() gives something true and returns it; fails after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        found = condition()
        if found:
            return found
        if time.monotonic() > deadline:
            raise AssertionError(f"gave up after {timeout:.0f} s waiting for {what}")
        time.sleep(POLL_INTERVAL)


def dynamic_section(executable=MORVANE_EXE):
    """The executable's dynamic section as readelf -d shows it: (tag, value) pairs, such as
    ("NEEDED", "libc.so.6")."""
    shown = subprocess.run(["readelf", "-d", executable], capture_output=True, text=True,
                           check=True).stdout
    return re.findall(r"^ *0x[0-9a-f]+ \((\w+)\) +[^\[]*\[(.*)\]$", shown, re.MULTILINE)


def pacsdk_from_program(executable=MORVANE_EXE):
    """libPACSDK.so's path from the executable's folder, as the executable names it."""
    (named,) = [value for tag, value in dynamic_section(executable)
                if tag == "NEEDED" and value.endswith("/libPACSDK.so")]
    return os.path.relpath(named, "$ORIGIN")


class XServer:
    """An Xvfb of its own, on the first free display number, which Xvfb picks itself."""

    def __init__(self, width=1024, height=768):
        self.width, self.height = width, height
        self._log = tempfile.TemporaryFile()
        ready, announce = os.pipe()
        self._process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(announce), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(announce,), stdin=subprocess.DEVNULL, stdout=self._log,
            stderr=self._log)
        os.close(announce)
        try:
            self.display = ":" + self._read_display(ready)
        except Exception:
            self.stop()
            raise
        finally:
            os.close(ready)

    def _read_display(self, ready):
        text = b""
        deadline = time.monotonic() + STARTUP_TIMEOUT
        while not text.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([ready], [], [], left)[0]:
                raise RuntimeError("Xvfb announced no display")
            chunk = os.read(ready, 16)
            if not chunk:
                self._log.seek(0)
                raise RuntimeError("Xvfb failed: " + self._log.read().decode(errors="replace"))
            text += chunk
        return text.decode().strip()

    def run(self, *command, timeout=STEP_TIMEOUT, check=True):
        """Runs an X client against this server and returns its standard output."""
        done = subprocess.run(command, env=dict(os.environ, DISPLAY=self.display),
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=timeout)
        if check and done.returncode != 0:
            raise RuntimeError(f"{command[0]} failed: {done.stderr.decode(errors='replace')}")
        return done.stdout.decode(errors="replace")

    def stop(self):
        if self._process.poll() is None:
            self._process.terminate()
            try:
                self._process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self._process.kill()
                self._process.wait()
        self._log.close()

    # What the screen shows.

    def windows(self):
        """The mapped top-level windows as (id, title, x, y, width, height), the front one
        first: xwininfo lists the root's children from the top of the stack down."""
        mapped = set(self.run("xdotool", "search", "--maxdepth", "1", "--onlyvisible",
                              "--name", "", check=False).split())
        found = []
        for line in self.run("xwininfo", "-root", "-children").splitlines():
            match = re.match(r'\s+(0x[0-9a-f]+) (?:"(.*)"|\(has no name\)): .*?'
                             r"(\d+)x(\d+)\+(-?\d+)\+(-?\d+)", line)
            if match and str(int(match[1], 16)) in mapped:
                width, height, x, y = map(int, match.group(3, 4, 5, 6))
                found.append((int(match[1], 16), match[2] or "", x, y, width, height))
        return found

    def windows_titled(self, title):
        return [window for window in self.windows() if window[1] == title]

    def focused_window(self):
        return int(self.run("xdotool", "getwindowfocus", "-f").strip())

    def clipboard(self):
        """The clipboard's text, or None while nobody holds it."""
        done = subprocess.run(["xclip", "-o", "-selection", "clipboard"],
                              env=dict(os.environ, DISPLAY=self.display),
                              stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=STEP_TIMEOUT)
        return done.stdout.decode() if done.returncode == 0 else None

    def copy(self, keys, accept):
        """Presses keys that copy something and reads the clipboard, again until accept()
        takes what it holds or a few seconds have passed; returns what it last held."""
        seen = []

        def copied():
            self.keys(*keys)
            seen.append(self.clipboard())
            return accept(seen[-1])

        try:
            wait_for(copied, "the clipboard", timeout=3)
        except AssertionError:
            pass
        return seen[-1]

    def picture(self, window="root"):
        """A screenshot as (width, height, rgb bytes)."""
        data = subprocess.run(["import", "-window", str(window), "-depth", "8", "ppm:-"],
                              env=dict(os.environ, DISPLAY=self.display),
                              stdin=subprocess.DEVNULL, capture_output=True, check=True,
                              timeout=STEP_TIMEOUT).stdout
        # The header is four fields and one blank; the pixels may begin with a blank's byte.
        header = re.match(rb"(P6)\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
        assert header and header[1] == b"P6" and header[4] == b"255"
        return int(header[2]), int(header[3]), data[header.end():]

    def save_screenshot(self, name, window="root"):
        """Keeps a picture of the screen, or of one window, for whoever looks at the run
        afterwards."""
        if not SCREENSHOTS:
            return
        os.makedirs(SCREENSHOTS, exist_ok=True)
        self.run("import", "-window", str(window), os.path.join(SCREENSHOTS, name + ".png"))

    # What a user does.

    def keys(self, *keys):
        self.run("xdotool", "key", "--delay", KEY_DELAY_MS, *keys)

    def type(self, text):
        self.run("xdotool", "type", "--delay", KEY_DELAY_MS, text)

    def click(self, x, y, times=1):
        """Clicks once, or times over as fast as a user could."""
        self.run("xdotool", "mousemove", str(x), str(y), "click", "--repeat", str(times),
                 "--delay", "10", "1", timeout=STEP_TIMEOUT + times / 50)


class Journal:
    """The calls the recording I/O library wrote, one dict per call, in order."""

    def __init__(self, path):
        self.path = path

    def calls(self, name=None):
        if not os.path.exists(self.path):
            return []
        with open(self.path, encoding="utf-8") as journal:
            calls = [dict(field.split("=", 1) for field in shlex.split(line))
                     for line in journal if line.endswith("\n")]
        return [call for call in calls if name is None or call["call"] == name]

    def wait_for_calls(self, count, name=None):
        return wait_for(lambda: len(self.calls(name)) >= count and self.calls(name),
                        f"{count} call(s) of {name or 'the library'}")


class Program:
    """The built program, started on the given X server; standard output is collected as
    it comes, so a test sees lines while the program still runs."""

    def __init__(self, server, workdir, executable=MORVANE_EXE, record=False, script=None,
                 closed=(), reader_gone=False, reader_stalled=False, errors_with_output=False,
                 pipe_size=None, output=None):
        """closed: standard descriptors that the program starts without, as `morvane >&-`
        does; reader_gone: standard output is a pipe whose reader has gone, as in
        `morvane | head -0`; reader_stalled: a pipe that nobody reads until resume_reading(),
        as from a paused pager; errors_with_output: standard error is that pipe too, as in
        `morvane 2>&1 | less`; pipe_size: the bytes the pipe holds, if not the kernel's
        usual 64 KiB; output: a file that standard output goes to instead of the pipe, such
        as /dev/full."""
        own = tempfile.mkdtemp(prefix="program-", dir=workdir)
        self.journal = Journal(os.path.join(own, "journal"))
        runtime = os.path.join(own, "runtime")
        os.mkdir(runtime, 0o700)
        env = {key: value for key, value in os.environ.items()
               if not key.startswith(("QT_", "PACSDK_"))}
        env.update(DISPLAY=server.display, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=runtime)
        if record:
            env.update(LD_PRELOAD=RECORDING_PACSDK, PACSDK_RECORD=self.journal.path)
        env.update(script or {})
        self._stderr_path = os.path.join(own, "stderr")
        self._stderr = open(self._stderr_path, "wb")
        self._lines = []
        self._lines_lock = threading.Lock()
        command = [executable]
        if closed:
            # The shell closes them and becomes the program, as a user's shell would.
            closing = " ".join(f"{descriptor}>&-" for descriptor in closed)
            command = ["/bin/sh", "-c", f'exec "$0" {closing}', executable]
        reader, writer = os.pipe()
        if pipe_size:
            fcntl.fcntl(writer, F_SETPIPE_SZ, pipe_size)
        target = open(output, "wb") if output else writer
        self.process = subprocess.Popen(
            command, env=env, stdin=subprocess.DEVNULL, stdout=target,
            stderr=subprocess.STDOUT if errors_with_output else self._stderr)
        os.close(writer)
        if output:
            target.close()
        self.process.stdout = os.fdopen(reader, "rb")
        if reader_gone:
            self.process.stdout.close()
            self._reader = None
        else:
            self._reader = threading.Thread(target=self._read_output, daemon=True)
            if not reader_stalled:
                self._reader.start()

    def resume_reading(self):
        self._reader.start()

    def _read_output(self):
        for line in self.process.stdout:
            with self._lines_lock:
                self._lines.append(line.decode(errors="replace"))

    def output_lines(self):
        with self._lines_lock:
            return list(self._lines)

    def error_lines(self):
        with open(self._stderr_path, encoding="utf-8", errors="replace") as errors:
            return errors.read().splitlines()

    def running(self):
        return self.process.poll() is None

    def wait_for_exit(self, timeout):
        try:
            self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"the program still runs after {timeout} s") from None

    def stop(self):
        if self.running():
            self.process.kill()
        self.process.wait()
        if self._reader and self._reader.ident:
            self._reader.join(timeout=STEP_TIMEOUT)
        self.process.stdout.close()
        self._stderr.close()


# The template as the build compiled it.
_TEMPLATE_SIZE, _CONTROLS = dialog_layout.main_dialog()


class Dialog:
    """The main dialog on screen, found from outside; places in it come from the template's
    dialog units scaled to the client area, so they follow whatever font the machine has."""

    TEMPLATE_SIZE = _TEMPLATE_SIZE
    BORDER = 3

    # Control rectangles of the template, in dialog units: x, y, width, height. A closed combo
    # box is its edit field alone, while the template gives the height of its open list: its
    # closed field is taken as one line, 12 units.
    SLOT_LIST = _CONTROLS["IDC_SLOT"][:3] + (12,)
    TOTAL_CHANNELS = _CONTROLS["IDC_TOTAL_CHANNELS"]
    CHANNEL = _CONTROLS["IDC_CHANNEL"]
    VALUE = _CONTROLS["IDC_AI_VALUE"]
    READ_AI = _CONTROLS["IDC_READ_AI"]
    READ_AI_ALL = _CONTROLS["IDC_READ_AI_ALL"]

    def __init__(self, server):
        self.server = server
        # The template's caption, whatever the executable is called.
        self.window, _, self.x, self.y, self.width, self.height = wait_for(
            lambda: next(iter(server.windows_titled("morvane")), None),
            'a window titled "morvane"', STARTUP_TIMEOUT)
        # The program gives the dialog the focus as it opens; input sent earlier is lost.
        wait_for(lambda: server.focused_window() == self.window, "the dialog to take focus")
        # Mapped and focused is not yet painted: wait for the caption to be drawn.
        self.caption_height = wait_for(self._measure_caption, "the caption to be drawn")

    def _measure_caption(self):
        """Rows of the caption's blue gradient, counted down its left end."""
        width, height, pixels = self.server.picture(self.window)
        rows = 0
        while self.BORDER + rows < height and _is_caption(
                _pixel(pixels, width, self.BORDER + 1, self.BORDER + rows)):
            rows += 1
        return rows

    def point(self, rect, fx=0.5, fy=0.5):
        """The screen point at the fractions fx, fy of a control rectangle."""
        left, top, width, height = rect
        client_width = self.width - 2 * self.BORDER
        client_height = self.height - 2 * self.BORDER - self.caption_height
        x = self.x + self.BORDER + (left + fx * width) * client_width / self.TEMPLATE_SIZE[0]
        y = (self.y + self.BORDER + self.caption_height +
             (top + fy * height) * client_height / self.TEMPLATE_SIZE[1])
        return round(x), round(y)

    def click(self, rect, fx=0.5, fy=0.5, times=1):
        self.server.click(*self.point(rect, fx, fy), times)

    def caption_buttons(self):
        """Centres of the caption's buttons on screen, left to right: the runs of grey, as
        wide as a button, that interrupt the gradient at its right end."""
        width, _, pixels = self.server.picture(self.window)
        y = self.BORDER + self.caption_height // 2
        buttons, x = [], width - self.BORDER - 1
        while x > self.BORDER:
            right = x
            while x > self.BORDER and not _is_caption(_pixel(pixels, width, x, y)):
                x -= 1
            if right - x >= self.caption_height // 2:
                buttons.insert(0, (self.x + (x + 1 + right) // 2, self.y + y))
            elif right != x:
                break
            x -= 1
        return buttons

    def copy_focused_text(self, expected):
        """Selects all of the focused field and copies it; returns what the clipboard held
        once it held the expected text, or after a while of waiting for it."""
        return self.server.copy(["ctrl+a", "ctrl+c"], lambda text: text == expected)


def _pixel(pixels, width, x, y):
    at = 3 * (y * width + x)
    return pixels[at], pixels[at + 1], pixels[at + 2]


def _is_caption(rgb):
    red, _, blue = rgb
    return blue - red > 80


def read_ai_all_lines(values, count):
    """What "Read AI All" writes for a module of count channels that read values: 32 channel
    lines, zero past the module's channels, and the count."""
    values = list(values) + [0.0] * (32 - len(values))
    return ([f"channel {c}, value: {v:f}\n" for c, v in enumerate(values)] +
            [f"total channel len: {count}\n"])


class ProgramTestCase(unittest.TestCase):
    """Each test gets an X server and a scratch folder of its own; whatever it started is
    stopped when it ends, the program first."""

    SCREEN = (1024, 768)

    def setUp(self):
        self.assertTrue(os.access(MORVANE_EXE, os.X_OK), "MORVANE_EXE names no program")
        self.workdir = tempfile.mkdtemp(prefix="morvane-e2e-")
        self.addCleanup(shutil.rmtree, self.workdir, ignore_errors=True)
        self.server = self.start_server(*self.SCREEN)

    def start_server(self, width, height):
        server = XServer(width, height)
        self.addCleanup(server.stop)
        return server

    def type_fields(self, slot, total, channel):
        """Types the slot, the total channels and the channel, in the dialog's tab order from
        the slot list, which has the focus as the dialog opens."""
        self.server.keys("ctrl+a")
        self.server.type(slot)
        for text in [total, channel]:
            self.server.keys("Tab", "ctrl+a")
            self.server.type(text)

    def read_ai_all(self, program, dialog):
        """Clicks "Read AI All" and returns the 33 lines it writes to standard output."""
        dialog.click(Dialog.READ_AI_ALL)
        return wait_for(lambda: len(program.output_lines()) >= 33 and program.output_lines(),
                        "33 lines on standard output")

    def start(self, executable=MORVANE_EXE, record=True, script=None, server=None, **options):
        """Starts the program and waits for its dialog; returns (program, dialog). The
        options are Program's."""
        server = server or self.server
        program = Program(server, self.workdir, executable, record, script, **options)
        self.addCleanup(program.stop)
        return program, Dialog(server)

    def screenshot(self, name, server=None, window="root"):
        (server or self.server).save_screenshot(f"{type(self).__name__}.{name}", window)
