// Creating, running and ending dialogs.
#include "dialog_window.h"
#include "module.h"

#include <QWidget>

namespace
{

wce::DialogWindow* createDialog(LPCDLGTEMPLATE dialogTemplate, HWND owner, DLGPROC dialogProc,
                                LPARAM initParam)
{
    const auto* bytes = reinterpret_cast<const BYTE*>(dialogTemplate);
    const auto parsed = wce::parseDialogTemplate(bytes, wce::wceResourceExtent(bytes));
    if (!parsed)
        return nullptr;
    return wce::DialogWindow::create(*parsed, wce::Window::fromHandle(owner), dialogProc,
                                     initParam);
}

} // namespace

void InitCommonControls() {}

HWND CreateDialogIndirectParamW(HINSTANCE, LPCDLGTEMPLATE dialogTemplate, HWND owner,
                                DLGPROC dialogProc, LPARAM initParam)
{
    wce::DialogWindow* dialog = createDialog(dialogTemplate, owner, dialogProc, initParam);
    return dialog ? dialog->handle() : nullptr;
}

INT_PTR DialogBoxIndirectParamW(HINSTANCE, LPCDLGTEMPLATE dialogTemplate, HWND owner,
                                DLGPROC dialogProc, LPARAM initParam)
{
    const bool disableOwner = owner && IsWindowEnabled(owner);
    if (disableOwner)
        EnableWindow(owner, FALSE);
    wce::DialogWindow* dialog = createDialog(dialogTemplate, owner, dialogProc, initParam);
    INT_PTR result = -1;
    if (dialog) {
        dialog->runModalLoop();
        result = dialog->result();
        dialog->widget()->hide();
        wce::Window::destroy(dialog);
    }
    if (disableOwner)
        EnableWindow(owner, TRUE);
    return result;
}

BOOL EndDialog(HWND handle, INT_PTR result)
{
    wce::DialogWindow* dialog = wce::DialogWindow::fromHandle(handle);
    if (!dialog)
        return FALSE;
    dialog->end(result);
    return TRUE;
}

BOOL DestroyWindow(HWND handle)
{
    wce::Window* window = wce::Window::fromHandle(handle);
    if (!window)
        return FALSE;
    wce::Window::destroy(window);
    return TRUE;
}
