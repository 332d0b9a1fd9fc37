""""Read AI" worked from outside, by the keyboard alone and by the mouse: the library is
asked for the slot, channel and count typed, and the value field then shows the value read
with six decimals."""

import unittest

from session import Dialog, ProgramTestCase


class ReadAi(ProgramTestCase):
    def check_read(self, program, dialog, value_text, slot, channel, total):
        (read,) = program.journal.wait_for_calls(1, "pac_ReadAI")
        self.assertEqual((read["slot"], read["channel"], read["total"]),
                         (str(slot), str(channel), str(total)))
        self.assertEqual(read["result"], "1")
        self.assertEqual(dialog.copy_focused_text(value_text), value_text)

    def test_keyboard_only(self):
        program, dialog = self.start(script={"PACSDK_VALUE": "12.5"})
        # From the slot list: type into each field in turn, then Tab on to the button.
        self.server.keys("ctrl+a")
        self.server.type("1")
        for text in ["16", "5"]:
            self.server.keys("Tab", "ctrl+a")
            self.server.type(text)
        self.server.keys("Tab", "Tab", "space")
        program.journal.wait_for_calls(3)
        self.server.keys("shift+Tab")
        self.check_read(program, dialog, "12.500000", slot=1, channel=5, total=16)
        self.screenshot("keyboard")

    def test_mouse(self):
        program, dialog = self.start(script={"PACSDK_VALUE": "-0.25"})
        for field, text in [(Dialog.TOTAL_CHANNELS, "32"), (Dialog.CHANNEL, "31")]:
            dialog.click(field)
            self.server.keys("ctrl+a")
            self.server.type(text)
        dialog.click(Dialog.READ_AI)
        program.journal.wait_for_calls(3)
        dialog.click(Dialog.VALUE)
        self.check_read(program, dialog, "-0.250000", slot=0, channel=31, total=32)
        self.screenshot("mouse")


if __name__ == "__main__":
    unittest.main()
