// Window rectangles, positions and the screen's size.
#include "window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

using wce::Window;

namespace
{

RECT toRect(const QRect& rect)
{
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

} // namespace

BOOL GetWindowRect(HWND handle, LPRECT rect)
{
    Window* window = Window::fromHandle(handle);
    if (!window || !rect)
        return FALSE;
    const QWidget* widget = window->widget();
    *rect = widget->isWindow() ? toRect(widget->frameGeometry())
                               : toRect(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
    return TRUE;
}

BOOL GetClientRect(HWND handle, LPRECT rect)
{
    Window* window = Window::fromHandle(handle);
    if (!window || !rect)
        return FALSE;
    *rect = toRect(QRect(QPoint(0, 0), window->client()->size()));
    return TRUE;
}

BOOL SetWindowPos(HWND handle, HWND, int x, int y, int cx, int cy, UINT flags)
{
    Window* window = Window::fromHandle(handle);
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
    if (!screen)
        return 0;
    switch (index) {
    case SM_CXSCREEN:
        return screen->geometry().width();
    case SM_CYSCREEN:
        return screen->geometry().height();
    default:
        return 0;
    }
}
