// The Win32 functions on windows: messages, relations, text, state.
#include "control.h"
#include "dialog_window.h"
#include "refusal.h"

#include <QApplication>
#include <QWidget>

#include <string>

using wce::Window;
using wce::windowOf;

// Runs the window's procedure directly and returns its answer. A refused handle gives 0, which a
// procedure may also return.
LRESULT SendMessageW(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* window = windowOf(handle, __func__);
    return window ? window->send(message, wParam, lParam) : 0;
}

LRESULT CallWindowProcW(WNDPROC windowProc, HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!windowProc) {
        wce::refuse(__func__, "no window procedure");
        return 0;
    }
    // The handle goes on unchecked; looking it up is left to the procedure called.
    return windowProc(handle, message, wParam, lParam);
}

LRESULT DefWindowProcW(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* window = windowOf(handle, __func__);
    // The qualified call goes past the virtual dispatch, so what a derived class adds in its own
    // defaultProc() is not reached. A replacement procedure that wants it passes the message to
    // the procedure SetWindowLongPtrW returned.
    return window ? window->Window::defaultProc(message, wParam, lParam) : 0;
}

HWND GetDlgItem(HWND dialog, int id)
{
    Window* window = windowOf(dialog, __func__);
    if (!window)
        return nullptr;
    // Looks at direct children only, in the order they were created; where two share an ID, the
    // first is found.
    for (Window* child : window->children()) {
        if (child->id() == id)
            return child->handle();
    }
    wce::refuse(__func__, "no control " + std::to_string(id));
    return nullptr;
}

int GetDlgCtrlID(HWND handle)
{
    Window* window = windowOf(handle, __func__);
    return window ? window->id() : 0;
}

// Only the owner is asked for; a window without one has none to give.
HWND GetWindow(HWND handle, UINT relation)
{
    Window* window = windowOf(handle, __func__);
    if (!window)
        return nullptr;
    if (relation != GW_OWNER) {
        wce::refuse(__func__, "relation " + std::to_string(relation) + " is not supported");
        return nullptr;
    }
    return window->owner() ? window->owner()->handle() : nullptr;
}

LONG GetWindowLongW(HWND handle, int index)
{
    Window* window = windowOf(handle, __func__);
    if (!window)
        return 0;
    // Style, extended style and ID are reported as given at construction; the window has no
    // setters for them.
    switch (index) {
    case GWL_STYLE:
        return static_cast<LONG>(window->style());
    case GWL_EXSTYLE:
        return static_cast<LONG>(window->exStyle());
    case GWL_ID:
        return window->id();
    default:
        wce::refuse(__func__, "index " + std::to_string(index) + " is not supported");
        return 0;
    }
}

LONG_PTR GetWindowLongPtrW(HWND handle, int index)
{
    // Every other index is left to GetWindowLongW, so a refusal there carries that function's
    // name.
    if (index != GWLP_WNDPROC)
        return GetWindowLongW(handle, index);
    Window* window = windowOf(handle, __func__);
    return window ? reinterpret_cast<LONG_PTR>(window->windowProc()) : 0;
}

LONG_PTR SetWindowLongPtrW(HWND handle, int index, LONG_PTR value)
{
    Window* window = windowOf(handle, __func__);
    if (!window)
        return 0;
    if (index != GWLP_WNDPROC) {
        wce::refuse(__func__, "index " + std::to_string(index) + " is not supported");
        return 0;
    }
    // send() calls the stored procedure without a check, so a null one must not get in.
    if (!value) {
        wce::refuse(__func__, "no window procedure");
        return 0;
    }
    // The result is the procedure replaced. At the first replacement it is the class's own, which
    // the new one needs for messages it does not handle itself.
    return reinterpret_cast<LONG_PTR>(window->setWindowProc(reinterpret_cast<WNDPROC>(value)));
}

int GetWindowTextLengthW(HWND handle)
{
    Window* window = windowOf(handle, __func__);
    return window ? static_cast<int>(window->send(WM_GETTEXTLENGTH, 0, 0)) : 0;
}

int GetWindowTextW(HWND handle, LPWSTR buffer, int bufferMax)
{
    Window* window = windowOf(handle, __func__);
    // Sent as a message, so that a replaced procedure can supply the text; the class's answer is
    // the number of characters copied, without the terminator.
    return window ? static_cast<int>(
                        window->send(WM_GETTEXT, bufferMax, reinterpret_cast<LPARAM>(buffer)))
                  : 0;
}

BOOL SetWindowTextW(HWND handle, LPCWSTR text)
{
    Window* window = windowOf(handle, __func__);
    // The result is the procedure's answer to WM_SETTEXT. A null text is passed on, and the
    // default procedure takes it as an empty one.
    return window && window->send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

// A question, not a request: a stale handle is simply not a window.
BOOL IsWindow(HWND handle)
{
    return Window::fromHandle(handle) != nullptr;
}

BOOL IsWindowVisible(HWND handle)
{
    Window* window = windowOf(handle, __func__);
    // Qt counts a widget as visible only while its ancestors are shown too, so a control in a
    // hidden dialog gives FALSE.
    return window && window->widget()->isVisible();
}

BOOL IsWindowEnabled(HWND handle)
{
    Window* window = windowOf(handle, __func__);
    return window && window->widget()->isEnabled();
}

BOOL EnableWindow(HWND handle, BOOL enable)
{
    Window* window = windowOf(handle, __func__);
    if (!window)
        return FALSE;
    // Read before the change, as the result tells the former state: TRUE if the window was
    // disabled. A disabled ancestor counts as well, since Qt disables children with their parent.
    const bool wasDisabled = !window->widget()->isEnabled();
    window->widget()->setEnabled(enable);
    return wasDisabled;
}

HWND GetFocus()
{
    // The focus may be on a widget inside a control, so the search climbs to the window that holds
    // it. Without a focus widget the result is null.
    Window* window = Window::fromWidget(QApplication::focusWidget());
    return window ? window->handle() : nullptr;
}

HWND GetActiveWindow()
{
    Window* window = Window::fromWidget(QApplication::activeWindow());
    return window ? window->handle() : nullptr;
}
