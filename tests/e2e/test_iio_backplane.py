"""With the example backplane file and iiod serving a fake ADC, the real program reads the
example's IIO slot over the network: "Read AI" shows the device's value, "Read AI All" writes
every channel. The fake device lives in a private /sys/bus that iiod alone sees; iiod is
Debian's, not a server of ours."""

import os
import re
import signal
import socket
import subprocess
import time
import unittest

from session import Dialog, ProgramTestCase, read_ai_all_lines

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
EXAMPLE = os.path.join(SOURCE, "platform", "pacsdk", "backplane.example.toml")
IN_PRIVATE_SYSFS = os.path.join(SOURCE, "tests", "iio", "in_private_sysfs.sh")
FAKE_TREE = os.environ.get("MORVANE_IIO_FAKE_TREE", "")
IIOD = os.environ.get("MORVANE_IIOD", "iiod")

# The fake ADC of tests/iio/fake_devices.h in millivolts, as the example's scale = 0.001
# turns them into volts.
ADC_VOLTS = [0.125, -0.096, 0.0425, 0.003]
STOP_GRACE = 2.0


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def accepts(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=1):
            return True
    except OSError:
        return False


def stop(process):
    """By its process id: SIGTERM, then SIGKILL when it has not ended after a grace period."""
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(STOP_GRACE)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


class IiodWithFakeAdc:
    """iiod on a free loopback port, serving the fake ADC from inside the private namespace."""

    def __init__(self, log_folder):
        self.port = free_port()
        self._log = open(os.path.join(log_folder, "iiod.log"), "w+b")
        self.process = subprocess.Popen(
            [IN_PRIVATE_SYSFS, FAKE_TREE, "adc", "--", IIOD, "-p", str(self.port)],
            stdin=subprocess.DEVNULL, stdout=self._log, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 20
        while not accepts(self.port):
            if self.process.poll() is not None or time.monotonic() > deadline:
                self.stop()
                self._log.seek(0)
                raise RuntimeError("iiod did not start: " + self._log.read().decode(errors="replace"))
            time.sleep(0.05)

    def stop(self):
        if self.process.poll() is None:
            stop(self.process)
        self._log.close()


class IioBackplane(ProgramTestCase):
    def setUp(self):
        super().setUp()
        self.assertTrue(FAKE_TREE, "MORVANE_IIO_FAKE_TREE names no program")
        iiod = IiodWithFakeAdc(self.workdir)
        self.addCleanup(iiod.stop)
        with open(EXAMPLE, encoding="utf-8") as example:
            text = example.read()
        # The example reads the board's own ADC; here the same device comes from iiod.
        text, replaced = re.subn(r'^context = "local:"', f'context = "ip:127.0.0.1:{iiod.port}"',
                                 text, flags=re.M)
        self.assertEqual(replaced, 1, "the example no longer has one local IIO slot")
        self.config = os.path.join(self.workdir, "backplane.toml")
        with open(self.config, "w", encoding="utf-8") as config:
            config.write(text)

    def test_read_ai_shows_the_devices_value(self):
        program, dialog = self.start(record=False, script={"PACSDK_CONFIG": self.config})
        self.type_fields(slot="6", total="4", channel="1")
        dialog.click(Dialog.READ_AI)
        dialog.click(Dialog.VALUE)
        self.assertEqual(dialog.copy_focused_text("-0.096000"), "-0.096000")
        self.screenshot("iio_read_ai")

    def test_read_ai_all_writes_every_channel(self):
        program, dialog = self.start(record=False, script={"PACSDK_CONFIG": self.config})
        self.type_fields(slot="6", total="4", channel="0")
        self.assertEqual(self.read_ai_all(program, dialog), read_ai_all_lines(ADC_VOLTS, 4))


if __name__ == "__main__":
    unittest.main()
