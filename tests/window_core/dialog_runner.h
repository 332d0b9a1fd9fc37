// Running a dialog of the window core alone, without the framework: its template from the
// tests' resource set, and a watchdog that fails the test and ends the dialog when it is
// still open after the time given, so that a broken dialog cannot hang the test program.
#pragma once

#include <windows.h>

#include <functional>

namespace window_core
{

// The resource set of dialogs.rc.
HMODULE testDialogs();

struct LoadedTemplate {
    LPCDLGTEMPLATE start = nullptr;
    DWORD size = 0;
};

LoadedTemplate loadedTemplate(HMODULE module, WORD id);

// whileOpen runs from inside the dialog's loop once it has opened; it ends the dialog.
INT_PTR runDialog(LPCDLGTEMPLATE dialogTemplate, DLGPROC dialogProc,
                  const std::function<void(HWND dialog)>& whileOpen = {}, int watchdogMs = 5000);

} // namespace window_core
