""""Read AI All" worked from outside: the 33 lines reach standard output while the program
still runs, so nothing in it waits for its exit; a failed read writes none; and a reader that
stops taking them never freezes the window."""

import re
import time
import unittest

from session import STEP_TIMEOUT, Dialog, ProgramTestCase, read_ai_all_lines, wait_for


def expected_lines(first_value, channels):
    """What the recording library's values make: channel c reads first_value + c."""
    values = [first_value + c if c < channels else 0.0 for c in range(32)]
    return ([f"channel {c}, value: {value:f}\n" for c, value in enumerate(values)] +
            [f"total channel len: {channels}\n"])


def read_many_times(program, dialog, times):
    """Clicks "Read AI All" and waits until the recording library has seen every read."""
    done = len(program.journal.calls("pac_ReadAIAllExt"))
    dialog.click(Dialog.READ_AI_ALL, times=times)
    # An emulated or sanitized program takes its clicks slower than they come.
    wait_for(lambda: len(program.journal.calls("pac_ReadAIAllExt")) >= done + times,
             f"{times} reads", timeout=STEP_TIMEOUT + times / 20)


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


class StalledReader(ProgramTestCase):
    """Standard output a pipe whose reader has stopped, as a paused pager or a terminal
    stopped with Ctrl-S: the window goes on answering, the lines wait in order in a bounded
    backlog, those that find it full are counted on standard error, and Escape still ends the
    program within the few seconds it waits for what is left."""

    # 33 lines of about 28 bytes: the pipe's 64 KiB are full after about 70 reads, the
    # backlog's 256 KiB after about 280 more.
    CLICKS = 400
    NOTE = re.compile(r"morvane: (\d+) lines? of standard output dropped: it was not read in time")

    @staticmethod
    def settled(program):
        taken = len(program.output_lines())
        time.sleep(0.5)
        return taken > 0 and taken == len(program.output_lines())

    def dropped(self, program):
        counts = [self.NOTE.fullmatch(line) for line in program.error_lines()]
        self.assertTrue(counts and all(counts), program.error_lines())
        return sum(int(count[1]) for count in counts)

    def expect_whole_lines(self, lines):
        forms = set(expected_lines(2.25, 8))
        self.assertEqual([line for line in lines if line not in forms], [])

    def test_the_window_never_waits_for_its_reader(self):
        for comes_back in (False, True):
            with self.subTest("the reader comes back" if comes_back else "it never does"):
                program, dialog = self.start(script={"PACSDK_VALUE": "2.25",
                                                     "PACSDK_CHANNELS": "8"},
                                             reader_stalled=True)
                read_many_times(program, dialog, self.CLICKS)
                reads = self.CLICKS
                if comes_back:
                    # Once the reader has taken the backlog, a read has room again, and the
                    # lines dropped before it are counted ahead of its own.
                    program.resume_reading()
                    wait_for(lambda: self.settled(program), "the backlog to be taken")
                    read_many_times(program, dialog, 1)
                    reads += 1
                    wait_for(lambda: program.output_lines()[-33:] == expected_lines(2.25, 8),
                             "the last read's lines")
                self.server.keys("Escape")
                program.wait_for_exit(timeout=10)
                if not comes_back:
                    program.resume_reading()
                program.stop()
                kept = program.output_lines()
                self.expect_whole_lines(kept)
                self.assertLess(len(kept), reads * 33)
                self.assertEqual(len(kept) + self.dropped(program), reads * 33)

    def test_standard_error_on_the_same_stalled_pipe(self):
        """`morvane 2>&1 | less` with the pager paused: the library's lines for failed reads
        wait as the lines of "Read AI All" do, and every failed read's message box comes."""
        failed_reads = 12
        program, dialog = self.start(record=False, reader_stalled=True,
                                     errors_with_output=True, pipe_size=4096)
        # Slot 0 of the simulated backplane: five reads' lines are more than the pipe holds.
        dialog.click(Dialog.READ_AI_ALL, times=5)
        dialog.click(Dialog.SLOT_LIST)
        self.server.keys("ctrl+a")
        self.server.type("2")
        for _ in range(failed_reads):
            dialog.click(Dialog.READ_AI)
            wait_for(lambda: self.server.windows_titled("morvane")[1:], "the message box")
            self.server.keys("Return")
            wait_for(lambda: not self.server.windows_titled("morvane")[1:], "the box to go")
        program.resume_reading()
        self.server.keys("Escape")
        program.wait_for_exit(timeout=10)
        program.stop()
        self.assertEqual(program.process.returncode, 0)
        lines = program.output_lines()
        slot_0 = read_ai_all_lines([1.25 * c - 5 for c in range(8)], 8)
        self.assertEqual([line for line in lines if not line.startswith("pacsdk: ")],
                         slot_0 * 5)
        failures = [line for line in lines if line.startswith("pacsdk: slot 2")]
        self.assertEqual(len(failures), failed_reads, lines)


class UnwritableOutput(ProgramTestCase):
    """Standard output on a device that takes nothing, as a full disk does."""

    def test_the_error_is_said_once_and_fails_the_run(self):
        program, dialog = self.start(script={"PACSDK_VALUE": "2.25", "PACSDK_CHANNELS": "8"},
                                     output="/dev/full")
        read_many_times(program, dialog, 20)
        self.server.keys("Escape")
        program.wait_for_exit(timeout=10)
        program.stop()
        self.assertEqual(program.process.returncode, 1)
        self.assertEqual(program.error_lines(), [
            "morvane: cannot write standard output: No space left on device",
            "morvane: 660 lines of standard output dropped: it could not be written"])


if __name__ == "__main__":
    unittest.main()
