"""Screen readers: on an accessibility bus of the test's own (a private session bus with
AT-SPI's bus launcher on it, since CI has no session), the tree a screen reader reads names
the dialog as a dialog, each field by its label, the caption's buttons by what they do, the
read-only field as read-only, and a message box as an alert that carries its text."""

import unittest

from accessibility_bus import AccessibilityBus, first, heard
from session import ProgramTestCase

MESSAGE = "No module or module is wrong or something wrong"


class ScreenReader(ProgramTestCase):
    def setUp(self):
        super().setUp()
        self.bus = AccessibilityBus(self.workdir, self.server.display)
        self.addCleanup(self.bus.stop)

    def start_heard(self, script=None):
        return self.start(script=dict(self.bus.program_environment(), **(script or {})))

    def heard(self, condition, what):
        return heard(self.bus, condition, what)

    def test_the_dialog_its_fields_and_buttons(self):
        self.start_heard()
        tree = self.heard(lambda nodes: first(nodes, role="dialog") and nodes, "the dialog")
        self.assertEqual((tree[0]["role"], tree[0]["name"]), ("dialog", "morvane"))
        fields = [node for node in tree if node["role"] in ("combo box", "text")
                  and node["labelled_by"]]
        self.assertEqual([(node["role"], node["labelled_by"]) for node in fields],
                         [("combo box", ["Slot"]), ("text", ["Total Channels"]),
                          ("text", ["Channel which is readed"]), ("text", ["AI Value(float)"])])
        for node in fields[1:]:
            self.assertEqual(node["name"], node["labelled_by"][0])
            self.assertEqual("read only" in node["states"], node["name"] == "AI Value(float)")
        buttons = [node["name"] for node in tree if node["role"] == "push button"]
        self.assertEqual(buttons, ["OK", "Close", "Read AI", "Read AI All"])

    def test_the_message_box_is_an_alert_with_its_text(self):
        self.start_heard(script={"PACSDK_READS": "fail"})
        self.heard(lambda nodes: first(nodes, role="dialog"), "the dialog")
        self.server.keys(*["Tab"] * 4, "space")
        alert = self.heard(lambda nodes: first(nodes, role="alert"), "the message box")
        self.assertEqual(alert["description"], MESSAGE)
        self.assertEqual(alert["name"], "morvane")


if __name__ == "__main__":
    unittest.main()
