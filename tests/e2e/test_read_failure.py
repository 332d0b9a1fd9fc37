"""A failing read, with the program under another name: the message box, captioned with
that name, comes to the front over the dialog; the port stays open while it is up; Return
dismisses it, and only then is the port closed, once, with the handle that was opened."""

import os
import shutil
import time
import unittest

from session import MORVANE_EXE, Dialog, ProgramTestCase, pacsdk_from_program, wait_for

MESSAGE = "No module or module is wrong or something wrong"


class ReadFailure(ProgramTestCase):
    # Each command reached as a user would: the keys from the slot list to its button.
    COMMANDS = [("pac_ReadAI", ["Tab"] * 4), ("pac_ReadAIAllExt", ["Tab"] * 5)]

    def probe(self):
        """The executable copied to a file named "probe", with the library it loads where it
        names it from its folder."""
        folder = os.path.join(self.workdir, "probe-bin")
        os.mkdir(folder)
        shutil.copy(MORVANE_EXE, os.path.join(folder, "probe"))
        from_program = pacsdk_from_program()
        library = os.path.normpath(os.path.join(folder, from_program))
        os.makedirs(os.path.dirname(library))
        os.symlink(os.path.join(os.path.dirname(MORVANE_EXE), from_program), library)
        return os.path.join(folder, "probe")

    def test_message_box_then_one_close(self):
        executable = self.probe()
        for read, keys in self.COMMANDS:
            with self.subTest(command=read):
                server = self.start_server(*self.SCREEN)
                program, dialog = self.start(executable, script={"PACSDK_READS": "fail"},
                                             server=server)
                server.keys(*keys, "space")
                box = self.wait_for_box(server, dialog)
                self.screenshot(read, server)
                self.assertEqual(server.focused_window(), box)
                copied = server.copy(["ctrl+c"], lambda text: text and MESSAGE in text)
                self.assertEqual(copied.split("\n")[1:4:2], ["probe", MESSAGE])
                # The box is up: the port is still open.
                calls = program.journal.calls()
                self.assertEqual([(call["call"], call["result"]) for call in calls[1:]],
                                 [(read, "0")], "calls while the box is up")
                opened = calls[0]
                dismissed = time.time()
                server.keys("Return")
                (closed,) = program.journal.wait_for_calls(1, "uart_Close")
                self.assertEqual(closed["handle"], opened["result"])
                self.assertGreaterEqual(float(closed["time"]), dismissed)
                wait_for(lambda: not server.windows_titled("probe"), "the box to go")
                # A failed read leaves the value field as it was and writes nothing.
                dialog.click(Dialog.VALUE)
                self.assertEqual(dialog.copy_focused_text("0.0"), "0.0")
                server.keys("Escape")
                program.wait_for_exit(timeout=10)
                self.assertEqual(len(program.journal.calls()), 3)
                self.assertEqual(program.output_lines(), [])

    @staticmethod
    def wait_for_box(server, dialog):
        """The box's window: the front window, a new one titled like the program."""
        def box_in_front():
            windows = server.windows()
            front = windows[0] if windows else None
            return front and front[1] == "probe" and front[0] != dialog.window and front[0]

        return wait_for(box_in_front, 'a window titled "probe" in front')


if __name__ == "__main__":
    unittest.main()
