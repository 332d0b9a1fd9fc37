""""Read AI All" worked from outside: the 33 lines reach standard output while the program
still runs, so nothing in it waits for its exit; a failed read writes none."""

import unittest

from session import Dialog, ProgramTestCase, wait_for


def expected_lines(first_value, channels):
    """What the recording library's values make: channel c reads first_value + c."""
    values = [first_value + c if c < channels else 0.0 for c in range(32)]
    return ([f"channel {c}, value: {value:f}\n" for c, value in enumerate(values)] +
            [f"total channel len: {channels}\n"])


class ReadAiAll(ProgramTestCase):
    def test_lines_arrive_while_the_program_runs(self):
        program, dialog = self.start(script={"PACSDK_VALUE": "2.25", "PACSDK_CHANNELS": "8"})
        dialog.click(Dialog.READ_AI_ALL)
        lines = wait_for(lambda: len(program.output_lines()) >= 33 and program.output_lines(),
                         "33 lines on standard output")
        self.assertTrue(program.running())
        self.assertEqual(lines, expected_lines(2.25, 8))
        (read,) = program.journal.wait_for_calls(1, "pac_ReadAIAllExt")
        self.assertEqual((read["slot"], read["capacity"]), ("0", "32"))
        self.screenshot("after")

    def test_failed_read_writes_nothing(self):
        program, dialog = self.start(script={"PACSDK_READS": "fail"})
        dialog.click(Dialog.READ_AI_ALL)
        wait_for(lambda: self.server.windows_titled("morvane")[1:], "the message box")
        self.screenshot("failed")
        self.server.keys("Return")
        program.journal.wait_for_calls(1, "uart_Close")
        self.server.keys("Escape")
        program.wait_for_exit(timeout=10)
        program.stop()
        self.assertEqual(program.output_lines(), [])


if __name__ == "__main__":
    unittest.main()
