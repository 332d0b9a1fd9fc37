// Creating, running and ending dialogs.
#include "control.h"
#include "dialog_window.h"
#include "module.h"
#include "refusal.h"

#include <QWidget>

#include <string>

namespace
{

// Looked for before any window is made, so that a refused template leaves nothing to undo and the
// refusal can name the control.
const wce::DialogItem* firstOfUnknownClass(const wce::DialogTemplate& dialogTemplate)
{
    for (const wce::DialogItem& item : dialogTemplate.items) {
        if (!wce::Control::isKnownClass(item.classAtom, item.className))
            return &item;
    }
    return nullptr;
}

std::string classOf(const wce::DialogItem& item)
{
    if (item.classAtom == 0)
        return '"' + item.className.toStdString() + '"';
    // Four hexadecimal digits, padded with zeros: atom 0x83 is shown as "atom 0x0083".
    return QStringLiteral("atom 0x%1").arg(item.classAtom, 4, 16, QLatin1Char('0')).toStdString();
}

// The dialog, or null after refusing the call of the function named with the reason.
wce::DialogWindow* createDialog(const char* function, LPCDLGTEMPLATE dialogTemplate, HWND owner,
                                DLGPROC dialogProc, LPARAM initParam)
{
    const auto* bytes = reinterpret_cast<const BYTE*>(dialogTemplate);
    const auto parsed = wce::parseDialogTemplate(bytes, wce::wceResourceExtent(bytes));
    if (!parsed) {
        wce::refuse(function, "the dialog template is damaged or not a loaded resource");
        return nullptr;
    }
    if (const wce::DialogItem* item = firstOfUnknownClass(*parsed)) {
        wce::refuse(function, "control " + std::to_string(item->id) + " is of the unknown class " +
                                  classOf(*item));
        return nullptr;
    }
    wce::DialogWindow* dialog =
        wce::DialogWindow::create(*parsed, wce::Window::fromHandle(owner), dialogProc, initParam);
    // The classes were checked above, so creating the controls does not fail here; null means that
    // the handle no longer led to a dialog after WM_INITDIALOG.
    if (!dialog)
        wce::refuse(function, "the dialog was destroyed while it initialised");
    return dialog;
}

} // namespace

void InitCommonControls() {}

// Returns as soon as the dialog is initialised and, if it is to be visible, shown; no loop runs
// here.
HWND CreateDialogIndirectParamW(HINSTANCE, LPCDLGTEMPLATE dialogTemplate, HWND owner,
                                DLGPROC dialogProc, LPARAM initParam)
{
    wce::DialogWindow* dialog =
        createDialog(__func__, dialogTemplate, owner, dialogProc, initParam);
    return dialog ? dialog->handle() : nullptr;
}

INT_PTR DialogBoxIndirectParamW(HINSTANCE, LPCDLGTEMPLATE dialogTemplate, HWND owner,
                                DLGPROC dialogProc, LPARAM initParam)
{
    // Only an owner that was enabled is disabled, and only that one is enabled again at the end:
    // an owner that the caller had disabled stays so. This comes before the creation, so the owner
    // is already disabled while WM_INITDIALOG is handled.
    const bool disableOwner = owner && IsWindowEnabled(owner);
    if (disableOwner)
        EnableWindow(owner, FALSE);
    wce::DialogWindow* dialog =
        createDialog(__func__, dialogTemplate, owner, dialogProc, initParam);
    // Also what the caller gets when no dialog could be made.
    INT_PTR result = -1;
    if (dialog) {
        // Asked before the loop, because afterwards an end during WM_INITDIALOG could not be told
        // from one made by the user.
        const bool endedWhileInitialising = dialog->hasEnded();
        dialog->runModalLoop();
        // The result is a member of the dialog, so it is read before the dialog is destroyed.
        result = dialog->result();
        dialog->widget()->hide();
        wce::Window::destroy(dialog);
        if (endedWhileInitialising && result == -1)
            wce::refuse(__func__, "the dialog procedure ended the dialog with -1 while it "
                                  "initialised");
    }
    if (disableOwner)
        EnableWindow(owner, TRUE);
    return result;
}

// Destroys nothing: it records the result and stops the modal loop if one runs.
// DialogBoxIndirectParamW then hides and destroys the dialog, so the procedure that calls this can
// go on using its handle until it returns.
BOOL EndDialog(HWND handle, INT_PTR result)
{
    wce::DialogWindow* dialog = wce::DialogWindow::fromHandle(handle);
    if (!dialog) {
        wce::refuse(__func__, "no such dialog");
        return FALSE;
    }
    dialog->end(result);
    return TRUE;
}

BOOL DestroyWindow(HWND handle)
{
    wce::Window* window = wce::windowOf(handle, __func__);
    if (!window)
        return FALSE;
    wce::Window::destroy(window);
    return TRUE;
}
