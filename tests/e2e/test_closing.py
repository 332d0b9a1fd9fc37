"""Closing: each way a user ends the dialog ends the process and leaves no window behind;
losing the X server ends it as Qt ends any program then, never with a crash."""

import unittest

from session import ProgramTestCase, wait_for

# Long enough for a loaded machine or a sanitized build; a process still running then hangs.
ENDS_WITHIN = 10


def escape(server, caption_buttons):
    server.keys("Escape")


def enter_in_a_field(server, caption_buttons):
    server.keys("Tab", "Tab", "Return")


def caption_ok(server, caption_buttons):
    server.click(*caption_buttons[0])


def caption_close(server, caption_buttons):
    server.click(*caption_buttons[1])


class Closing(ProgramTestCase):
    def test_every_way_out_ends_the_process(self):
        for way in [escape, enter_in_a_field, caption_ok, caption_close]:
            with self.subTest(way=way.__name__):
                server = self.start_server(*self.SCREEN)
                program, dialog = self.start(record=False, server=server)
                caption_buttons = dialog.caption_buttons()
                self.assertEqual(len(caption_buttons), 2, "the caption's OK and close buttons")
                way(server, caption_buttons)
                program.wait_for_exit(timeout=ENDS_WITHIN)
                self.assertEqual(server.windows(), [])

    def test_losing_the_x_server_ends_the_process_cleanly(self):
        # With the dialog alone, and with a message box over it (from a failing read).
        for keys in [[], ["Tab"] * 4 + ["space"]]:
            with self.subTest(message_box=bool(keys)):
                server = self.start_server(*self.SCREEN)
                program, _ = self.start(server=server, script={"PACSDK_READS": "fail"})
                if keys:
                    server.keys(*keys)
                    wait_for(lambda: len(server.windows()) == 2, "the message box")
                server.stop()
                program.wait_for_exit(timeout=10)
                # Qt's own exit code when the display connection breaks; a signal would
                # show as a negative code.
                self.assertEqual(program.process.returncode, 1)


if __name__ == "__main__":
    unittest.main()
