"""The slot list worked from outside. The slot the library is asked for is what the list
control makes of the user's doing: an item picked from the drop-down is selected; text
typed into the edit field selects the item it equals, ignoring case, and any other text
selects nothing, which the read passes on as slot -1."""

import unittest

from session import Dialog, ProgramTestCase, wait_for


class SlotList(ProgramTestCase):
    def read_slot(self, program, dialog, reads_before):
        """Reads with the mouse and returns the slot the library was asked for."""
        dialog.click(Dialog.READ_AI)
        reads = program.journal.wait_for_calls(reads_before + 1, "pac_ReadAI")
        return int(reads[-1]["slot"])

    def test_item_picked_from_the_drop_down(self):
        program, dialog = self.start()
        for reads, item in enumerate([3, 7, 0]):
            with self.subTest(item=item):
                dialog.click(Dialog.SLOT_LIST, fx=0.92)
                popup = wait_for(lambda: [w for w in self.server.windows()
                                          if w[0] != dialog.window], "the drop-down list")[0]
                self.screenshot(f"dropped-down-{item}")
                _, _, x, y, width, height = popup
                # The list shows all eight items, "0" to "7" from the top, in equal rows.
                self.server.click(x + width // 2, y + round((item + 0.5) * height / 8))
                wait_for(lambda: self.server.windows() == self.server.windows_titled("morvane"),
                         "the drop-down list to close")
                self.assertEqual(self.read_slot(program, dialog, reads), item)

    def test_text_typed_into_the_edit_field(self):
        # An item's own text selects it; a text equal to none, even one that reads as the
        # same number, selects nothing.
        rows = [("3", 3), ("03", -1), ("7", 7), ("9", -1), ("", -1), (" 1", -1), ("1", 1)]
        program, dialog = self.start()
        for reads, (typed, slot) in enumerate(rows):
            with self.subTest(typed=typed):
                dialog.click(Dialog.SLOT_LIST, fx=0.3)
                self.server.keys("ctrl+a", "BackSpace")
                if typed:
                    self.server.type(typed)
                self.assertEqual(self.read_slot(program, dialog, reads), slot)
        self.screenshot("typed")


if __name__ == "__main__":
    unittest.main()
