"""Opening: one window, centred on the screen from its own outer size, the focus on the
slot list, the six tab stops in order, each field showing its first text."""

import unittest

from session import ProgramTestCase


class CentringOnScreens(ProgramTestCase):
    # Screen and window are halved apart, each truncated: with an even screen and a window
    # of odd size that is a pixel away from halving their difference. A screen smaller
    # than the dialog puts it at the top left corner.
    SCREENS = [(1024, 768), (800, 600), (300, 200)]

    def test_centred_by_its_outer_size(self):
        for width, height in self.SCREENS:
            with self.subTest(screen=f"{width}x{height}"):
                server = self.start_server(width, height)
                _, dialog = self.start(record=False, server=server)
                self.screenshot(f"{width}x{height}", server)
                self.assertEqual([title for _, title, *_ in server.windows()], ["morvane"])
                left = max(0, min(width // 2 - dialog.width // 2, width - dialog.width))
                top = max(0, min(height // 2 - dialog.height // 2, height - dialog.height))
                self.assertEqual((dialog.x, dialog.y), (left, top))


class FocusAndTabStops(ProgramTestCase):
    def test_tab_walks_the_six_stops_from_the_slot_list(self):
        program, dialog = self.start()
        self.screenshot("opened")
        # The dialog as it opens is the README's picture (refresh_readme_screenshot.sh).
        self.screenshot("dialog", window=dialog.window)
        # Each field's text read back through select-all and copy; the texts differ from one
        # stop to the next, so a copy that did not happen cannot pass for the next field.
        for stop, text in [("slot list", "0"), ("total channels", "8"), ("channel", "0"),
                           ("value", "0.0")]:
            with self.subTest(stop=stop):
                self.assertEqual(dialog.copy_focused_text(text), text)
                self.server.keys("Tab")
        # The two buttons: Space on each runs its command, which the library sees.
        self.server.keys("space")
        program.journal.wait_for_calls(1, "pac_ReadAI")
        self.server.keys("Tab", "space")
        program.journal.wait_for_calls(6)
        self.assertEqual([call["call"] for call in program.journal.calls()],
                         ["uart_Open", "pac_ReadAI", "uart_Close",
                          "uart_Open", "pac_ReadAIAllExt", "uart_Close"])
        # From the last stop, Tab comes round to the slot list again.
        self.server.keys("Tab")
        self.assertEqual(dialog.copy_focused_text("0"), "0")
        self.assertTrue(program.running())


if __name__ == "__main__":
    unittest.main()
