// The Win32 functions on windows: messages, relations, text, state.
#include "control.h"
#include "dialog_window.h"

#include <QApplication>
#include <QWidget>

using wce::Window;

LRESULT SendMessageW(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* window = Window::fromHandle(handle);
    return window ? window->send(message, wParam, lParam) : 0;
}

LRESULT CallWindowProcW(WNDPROC windowProc, HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    return windowProc ? windowProc(handle, message, wParam, lParam) : 0;
}

LRESULT DefWindowProcW(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* window = Window::fromHandle(handle);
    return window ? window->Window::defaultProc(message, wParam, lParam) : 0;
}

HWND GetDlgItem(HWND dialog, int id)
{
    Window* window = Window::fromHandle(dialog);
    if (!window)
        return nullptr;
    for (Window* child : window->children()) {
        if (child->id() == id)
            return child->handle();
    }
    return nullptr;
}

int GetDlgCtrlID(HWND handle)
{
    Window* window = Window::fromHandle(handle);
    return window ? window->id() : 0;
}

HWND GetWindow(HWND handle, UINT relation)
{
    Window* window = Window::fromHandle(handle);
    if (!window || relation != GW_OWNER || !window->owner())
        return nullptr;
    return window->owner()->handle();
}

LONG GetWindowLongW(HWND handle, int index)
{
    Window* window = Window::fromHandle(handle);
    if (!window)
        return 0;
    switch (index) {
    case GWL_STYLE:
        return static_cast<LONG>(window->style());
    case GWL_EXSTYLE:
        return static_cast<LONG>(window->exStyle());
    case GWL_ID:
        return window->id();
    default:
        return 0;
    }
}

LONG_PTR GetWindowLongPtrW(HWND handle, int index)
{
    Window* window = Window::fromHandle(handle);
    if (window && index == GWLP_WNDPROC)
        return reinterpret_cast<LONG_PTR>(window->windowProc());
    return GetWindowLongW(handle, index);
}

LONG_PTR SetWindowLongPtrW(HWND handle, int index, LONG_PTR value)
{
    Window* window = Window::fromHandle(handle);
    if (!window || index != GWLP_WNDPROC || !value)
        return 0;
    return reinterpret_cast<LONG_PTR>(window->setWindowProc(reinterpret_cast<WNDPROC>(value)));
}

int GetWindowTextLengthW(HWND handle)
{
    return static_cast<int>(SendMessageW(handle, WM_GETTEXTLENGTH, 0, 0));
}

int GetWindowTextW(HWND handle, LPWSTR buffer, int bufferMax)
{
    return static_cast<int>(
        SendMessageW(handle, WM_GETTEXT, bufferMax, reinterpret_cast<LPARAM>(buffer)));
}

BOOL SetWindowTextW(HWND handle, LPCWSTR text)
{
    return Window::fromHandle(handle) &&
           SendMessageW(handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

BOOL IsWindow(HWND handle)
{
    return Window::fromHandle(handle) != nullptr;
}

BOOL IsWindowVisible(HWND handle)
{
    Window* window = Window::fromHandle(handle);
    return window && window->widget()->isVisible();
}

BOOL IsWindowEnabled(HWND handle)
{
    Window* window = Window::fromHandle(handle);
    return window && window->widget()->isEnabled();
}

BOOL EnableWindow(HWND handle, BOOL enable)
{
    Window* window = Window::fromHandle(handle);
    if (!window)
        return FALSE;
    const bool wasDisabled = !window->widget()->isEnabled();
    window->widget()->setEnabled(enable);
    return wasDisabled;
}

HWND GetFocus()
{
    Window* window = Window::fromWidget(QApplication::focusWidget());
    return window ? window->handle() : nullptr;
}

HWND GetActiveWindow()
{
    Window* window = Window::fromWidget(QApplication::activeWindow());
    return window ? window->handle() : nullptr;
}
