// Window rectangles, positions and the screen's size.
#include "refusal.h"
#include "window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <string>

using wce::Window;
using wce::windowOf;

namespace
{

// RECT's right and bottom lie one past the last pixel, while QRect::right() is the last pixel
// itself, so they come from the size: left 5 and width 10 give right 15.
RECT toRect(const QRect& rect)
{
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

// Null means the call must fail: either the handle gave no window, or rect is null, which is
// refused under the caller's name.
Window* windowWithRect(HWND handle, LPRECT rect, const char* function)
{
    Window* window = windowOf(handle, function);
    if (window && !rect) {
        wce::refuse(function, "no rectangle to fill");
        return nullptr;
    }
    return window;
}

} // namespace

BOOL GetWindowRect(HWND handle, LPRECT rect)
{
    Window* window = windowWithRect(handle, rect, __func__);
    if (!window)
        return FALSE;
    // A top-level window is measured with its frame; a child has its origin mapped to the screen,
    // since its own position is relative to its parent.
    const QWidget* widget = window->widget();
    *rect = widget->isWindow() ? toRect(widget->frameGeometry())
                               : toRect(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
    return TRUE;
}

BOOL GetClientRect(HWND handle, LPRECT rect)
{
    Window* window = windowWithRect(handle, rect, __func__);
    if (!window)
        return FALSE;
    *rect = toRect(QRect(QPoint(0, 0), window->client()->size()));
    return TRUE;
}

// Position and size change independently, each unless its flag forbids it; the second handle is
// not used. A child's x and y are relative to its parent, as QWidget::move takes them.
BOOL SetWindowPos(HWND handle, HWND, int x, int y, int cx, int cy, UINT flags)
{
    Window* window = windowOf(handle, __func__);
    if (!window)
        return FALSE;
    QWidget* widget = window->widget();
    if (!(flags & SWP_NOMOVE))
        widget->move(x, y);
    if (!(flags & SWP_NOSIZE))
        widget->resize(cx, cy);
    return TRUE;
}

int GetSystemMetrics(int index)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        wce::refuse(__func__, "no screen");
        return 0;
    }
    switch (index) {
    case SM_CXSCREEN:
        return screen->geometry().width();
    case SM_CYSCREEN:
        return screen->geometry().height();
    default:
        wce::refuse(__func__, "index " + std::to_string(index) + " is not supported");
        return 0;
    }
}
