"""The program imports the I/O library when it starts: libPACSDK.so is a needed library
of the executable, named by its path from the program's folder, and the executable defines
none of the library's functions itself, so a library given by LD_PRELOAD answers the
program's calls without a rebuild."""

import os
import subprocess
import unittest

from session import MORVANE_EXE, ProgramTestCase, dynamic_section, pacsdk_from_program

LIBRARY_FUNCTIONS = {"uart_Open", "uart_Close", "pac_ReadAI", "pac_ReadAIAllExt"}


def elf(*command):
    return subprocess.run([*command, MORVANE_EXE], capture_output=True, text=True,
                          check=True).stdout


class RuntimeImport(ProgramTestCase):
    def test_libpacsdk_is_needed_and_nothing_of_it_is_linked_in(self):
        # The loader opens it there and searches no run path, for it or any other library.
        library = os.path.join(os.path.dirname(MORVANE_EXE), pacsdk_from_program())
        self.assertTrue(os.path.isfile(library), library)
        tags = {tag for tag, _ in dynamic_section()}
        self.assertFalse(tags & {"RPATH", "RUNPATH"})
        undefined = set(elf("nm", "-D", "--undefined-only").split()) & LIBRARY_FUNCTIONS
        self.assertEqual(undefined, LIBRARY_FUNCTIONS)
        defined = [name for name in elf("nm", "--defined-only", "--format=just-symbols")
                   .split() + elf("nm", "-D", "--defined-only", "--format=just-symbols").split()
                   if name.startswith(("uart_", "pac_"))]
        self.assertEqual(defined, [])

    def test_preloaded_library_answers_the_reads(self):
        # The built-in simulator reads -5.0 at the dialog's defaults; the preloaded
        # library's value shows instead, and its journal holds the calls.
        program, dialog = self.start(script={"PACSDK_VALUE": "42.125"})
        self.server.keys("Tab", "Tab", "Tab", "Tab", "space")
        calls = program.journal.wait_for_calls(3)
        self.assertEqual([call["call"] for call in calls],
                         ["uart_Open", "pac_ReadAI", "uart_Close"])
        self.assertEqual(calls[0]["config"], "")
        self.server.keys("shift+Tab")
        self.assertEqual(dialog.copy_focused_text("42.125000"), "42.125000")
        self.screenshot("preloaded")


if __name__ == "__main__":
    unittest.main()
