"""With the example backplane file and a Modbus server, the real program reads real
modules: "Read AI" shows the server's value for the slot typed, "Read AI All" writes the
module's channels. The server is pymodbus, not a server of ours."""

import os
import re
import subprocess
import unittest

from session import Dialog, ProgramTestCase, read_ai_all_lines

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
EXAMPLE = os.path.join(SOURCE, "platform", "pacsdk", "backplane.example.toml")
SERVER = os.path.join(SOURCE, "tests", "pacsdk", "modbus_test_server.py")

# What the example's two TCP modules hold: unit 1, eight floats high word first; unit 2,
# four floats low word first.
UNIT_1 = [0.5, 1.5, 2.75, -3.25, 4.0, 5.5, 6.125, 7.0]
UNIT_2 = [10.0, -20.5, 30.25, 40.0]


def listing(values):
    return ",".join(str(value) for value in values)


class ModbusBackplane(ProgramTestCase):
    def setUp(self):
        super().setUp()
        server = subprocess.Popen(
            [SERVER, "tcp", f"1=float32_abcd:{listing(UNIT_1)}",
             f"2=float32_cdab:{listing(UNIT_2)}"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.addCleanup(server.wait)
        self.addCleanup(server.stdin.close)
        ready = server.stdout.readline().split()
        self.assertEqual(ready[:1], ["ready"], "the Modbus server did not start")
        with open(EXAMPLE, encoding="utf-8") as example:
            text = example.read()
        # The example's gateway listens on 5020; ours on whatever port was free.
        text, replaced = re.subn(r"^port = 5020\b", f"port = {ready[1]}", text, flags=re.M)
        self.assertEqual(replaced, 2, "the example no longer names the gateway port twice")
        self.config = os.path.join(self.workdir, "backplane.toml")
        with open(self.config, "w", encoding="utf-8") as config:
            config.write(text)

    def test_read_ai_shows_the_servers_value(self):
        program, dialog = self.start(record=False, script={"PACSDK_CONFIG": self.config})
        self.type_fields(slot="1", total="8", channel="3")
        dialog.click(Dialog.READ_AI)
        dialog.click(Dialog.VALUE)
        self.assertEqual(dialog.copy_focused_text("-3.250000"), "-3.250000")
        self.screenshot("read_ai")

    def test_read_ai_all_writes_the_modules_channels(self):
        program, dialog = self.start(record=False, script={"PACSDK_CONFIG": self.config})
        self.type_fields(slot="2", total="4", channel="0")
        self.assertEqual(self.read_ai_all(program, dialog), read_ai_all_lines(UNIT_2, 4))


if __name__ == "__main__":
    unittest.main()
