/*
 * Runs a dialog template modally behind a wrapper procedure that remembers the window at
 * WM_INITDIALOG and forwards messages to the caller's procedure. A zero timer then calls whileOpen
 * from inside the loop, while a second timer is the watchdog. The procedure and the window live in
 * file-level variables that runDialog sets anew for each run, so runs must not overlap.
 */
#include "dialog_runner.h"

#include <wce/resource_module.h>

#include <QTimer>
#include <gtest/gtest.h>

extern "C" const unsigned char wce_test_dialogs_begin[];
extern "C" const unsigned char wce_test_dialogs_end[];

namespace window_core
{

namespace
{

// The dialog procedure of the running dialog and the dialog once it has opened; dialogs
// here run one at a time.
DLGPROC runningProc = nullptr;
HWND openedDialog = nullptr;

INT_PTR CALLBACK watchedProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
        openedDialog = dialog;
    return runningProc ? runningProc(dialog, message, wParam, lParam) : FALSE;
}

} // namespace

HMODULE testDialogs()
{
    return WceLoadResourceModule(
        wce_test_dialogs_begin, static_cast<size_t>(wce_test_dialogs_end - wce_test_dialogs_begin));
}

LoadedTemplate loadedTemplate(HMODULE module, WORD id)
{
    const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), RT_DIALOG);
    return {static_cast<LPCDLGTEMPLATE>(LockResource(LoadResource(module, found))),
            SizeofResource(module, found)};
}

INT_PTR runDialog(LPCDLGTEMPLATE dialogTemplate, DLGPROC dialogProc,
                  const std::function<void(HWND dialog)>& whileOpen, int watchdogMs)
{
    runningProc = dialogProc;
    openedDialog = nullptr;
    // The dialog has opened before its loop runs the first timer.
    QTimer act;
    act.setSingleShot(true);
    // Capturing whileOpen by reference holds because runDialog does not return before the dialog
    // has ended.
    QObject::connect(&act, &QTimer::timeout, [&whileOpen] {
        if (openedDialog && whileOpen)
            whileOpen(openedDialog);
    });
    act.start(0);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [watchdogMs] {
        ADD_FAILURE() << "the dialog was still open after " << watchdogMs << " ms";
        EndDialog(openedDialog, IDABORT);
    });
    watchdog.start(watchdogMs);
    // Blocks until EndDialog. Both timers are locals, so returning stops them and a watchdog not
    // yet due cannot fire later.
    return DialogBoxIndirectParamW(nullptr, dialogTemplate, nullptr, watchedProc, 0);
}

} // namespace window_core
