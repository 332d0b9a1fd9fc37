"""Started as a shell may start it: with standard descriptors closed, or with standard output
a pipe whose reader has gone (`morvane | head -0`). Neither may end the program, take its
window from it or send its lines anywhere but where they belong."""

import os
import unittest

from session import Dialog, ProgramTestCase

VALUE = {"PACSDK_VALUE": "2.25", "PACSDK_CHANNELS": "8"}


class StartUp(ProgramTestCase):
    def check_the_window_answers(self, program, dialog):
        """"Read AI All" writes its lines; "Read AI" then still shows its value in the
        field, and Escape ends the program with its own exit code, not by a signal."""
        dialog.click(Dialog.READ_AI_ALL)
        program.journal.wait_for_calls(1, "uart_Close")
        dialog.click(Dialog.READ_AI)
        program.journal.wait_for_calls(2, "uart_Close")
        self.assertTrue(program.running())
        dialog.click(Dialog.VALUE)
        self.assertEqual(dialog.copy_focused_text("2.250000"), "2.250000")
        self.server.keys("Escape")
        program.wait_for_exit(timeout=10)
        self.assertEqual(program.process.returncode, 0)

    def test_a_reader_that_has_gone_ends_nothing(self):
        program, dialog = self.start(script=VALUE, reader_gone=True)
        self.check_the_window_answers(program, dialog)

    def test_closed_standard_descriptors_start_on_dev_null(self):
        for closed in [(1,), (0, 1, 2)]:
            with self.subTest(closed=closed):
                self.server = self.start_server(*self.SCREEN)
                program, dialog = self.start(script=VALUE, closed=closed)
                for descriptor in closed:
                    self.assertEqual(
                        os.readlink(f"/proc/{program.process.pid}/fd/{descriptor}"),
                        "/dev/null")
                self.check_the_window_answers(program, dialog)


if __name__ == "__main__":
    unittest.main()
